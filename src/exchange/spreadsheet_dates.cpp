#include "exchange/spreadsheet_dates.h"

#include <QDate>
#include <QString>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace exchange {

namespace {

// Day 0 of the 1900 system counted from the fictitious leap day onwards:
// serial 61 is 1900-03-01, so 1899-12-30 is day 0 for serials above 60.
const QDate kEpoch1900(1899, 12, 30);

// 9999-12-31, the last day a spreadsheet shows.
constexpr double kLastSerial = 2958465;
// Half a second before its end: later times round into a day not shown.
constexpr double kEndOfLastDay = kLastSerial + 1 - 0.5 / 86400;
// About 292 million years: far more than any elapsed time, and its
// seconds (2^63 / 86400 days' worth) still fit in a signed 64-bit count.
constexpr double kLongestDuration = 1e11;

}  // namespace

double serialFromDateTime(int year, int month, int day, int hour, int minute, int second) {
  const QDate date(year, month, day);
  qint64 days = kEpoch1900.daysTo(date);
  if (days < 61) days -= 1;  // before the fictitious 1900-02-29
  return static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

double serialFrom1904(double serial) { return serial + 1462; }

bool dateInRange(double serial, Cell::Kind kind) {
  switch (kind) {
    case Cell::Kind::Date:
    case Cell::Kind::DateTime: return serial >= 1 && serial < kEndOfLastDay;
    case Cell::Kind::Time: return serial >= 0 && serial < kEndOfLastDay;
    // hh:mm:ss with every hour: the seconds must fit a 64-bit count
    case Cell::Kind::Duration: return std::fabs(serial) < kLongestDuration;
    default: return false;
  }
}

std::string dateText(double serial, Cell::Kind kind) {
  // Callers read a serial out of range as its number; this only keeps the
  // arithmetic below defined.
  if (!dateInRange(serial, kind)) return "#######";
  // Round to the second first so that 23:59:59.9 does not show a wrong day.
  long long seconds = std::llround(serial * 86400.0);
  long long days = seconds / 86400;
  long long secondOfDay = seconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    days -= 1;
  }
  char buffer[40];
  const int hour = static_cast<int>(secondOfDay / 3600);
  const int minute = static_cast<int>(secondOfDay / 60 % 60);
  const int second = static_cast<int>(secondOfDay % 60);
  if (kind == Cell::Kind::Time) {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
    return buffer;
  }
  if (kind == Cell::Kind::Duration) {
    const long long magnitude = seconds < 0 ? -seconds : seconds;
    std::snprintf(buffer, sizeof buffer, "%s%02lld:%02lld:%02lld", seconds < 0 ? "-" : "",
                  magnitude / 3600, magnitude / 60 % 60, magnitude % 60);
    return buffer;
  }
  QDate date;
  if (days == 60) {
    std::snprintf(buffer, sizeof buffer, "1900-02-29");
  } else {
    date = kEpoch1900.addDays(days < 60 ? days + 1 : days);
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year(), date.month(), date.day());
  }
  std::string text = buffer;
  if (kind == Cell::Kind::DateTime) {
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", hour, minute, second);
    text += buffer;
  }
  return text;
}

bool serialFromText(const std::string& text, double& serial) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                  &second, &tail) == 6 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) == 3) {
    if (!QDate(year, month, day).isValid()) return false;
    serial = serialFromDateTime(year, month, day, hour, minute, second);
    return true;
  }
  if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &hour, &minute, &second, &tail) == 3) {
    serial = (hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
  }
  return false;
}

FormatLanguage formatLanguageOfCountry(int country) {
  switch (country) {
    case 86: return FormatLanguage::SimplifiedChinese;   // China
    case 886: return FormatLanguage::TraditionalChinese; // Taiwan
    case 81: return FormatLanguage::Japanese;
    case 82: return FormatLanguage::Korean;
    default: return FormatLanguage::Unknown;
  }
}

FormatLanguage formatLanguageOfCodePage(int codePage) {
  switch (codePage) {
    case 936: return FormatLanguage::SimplifiedChinese;
    case 950: return FormatLanguage::TraditionalChinese;
    case 932: return FormatLanguage::Japanese;
    case 949: return FormatLanguage::Korean;
    default: return FormatLanguage::Unknown;
  }
}

Cell::Kind dateKindOfBuiltinFormat(int id, FormatLanguage language) {
  if (id >= 14 && id <= 17) return Cell::Kind::Date;
  if (id == 22) return Cell::Kind::DateTime;
  if (id == 46) return Cell::Kind::Duration;  // [h]:mm:ss
  if ((id >= 18 && id <= 21) || id == 45 || id == 47) return Cell::Kind::Time;
  // 27 to 36 and 50 to 58 are the East Asian formats, different in each
  // language's table: 32 and 33 are times in all of them; 34, 35, 55 and 56
  // are times (上午/下午h"时"mm"分") in Chinese, dates in Japanese and Korean;
  // Taiwan's table has times at 52 and 53 as well.
  const bool chinese = language == FormatLanguage::SimplifiedChinese ||
                       language == FormatLanguage::TraditionalChinese ||
                       language == FormatLanguage::Unknown;
  if (id == 32 || id == 33) return Cell::Kind::Time;
  if (id == 34 || id == 35 || id == 55 || id == 56)
    return chinese ? Cell::Kind::Time : Cell::Kind::Date;
  if (id == 52 || id == 53)
    return language == FormatLanguage::TraditionalChinese ? Cell::Kind::Time : Cell::Kind::Date;
  if ((id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
    return Cell::Kind::Date;
  return Cell::Kind::Number;
}

Cell::Kind dateKindOfFormatCode(const std::string& code) {
  // Only the first section counts; quoted text, escaped characters and
  // bracketed colours or locales are not format letters.
  const QString trimmed = QString::fromStdString(code).trimmed();
  if (trimmed.compare("General", Qt::CaseInsensitive) == 0) return Cell::Kind::Number;
  if (trimmed.compare("\"TRUE\";\"TRUE\";\"FALSE\"", Qt::CaseInsensitive) == 0)
    return Cell::Kind::Boolean;
  bool hasDate = false, hasTime = false, elapsed = false, hasM = false;
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
      continue;
    }
    if (QString::fromStdString(code.substr(i, 7)).compare("General", Qt::CaseInsensitive) == 0) {
      i += 6;  // "[Red]General": no format letters
      continue;
    }
    if (c == '[') {
      // [h], [mm] and [ss] are elapsed times; [Red], [$-409] and the like
      // are no format letters.
      const size_t end = code.find(']', i);
      if (end == std::string::npos) break;
      const std::string inside = code.substr(i + 1, end - i - 1);
      const char letter = inside.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(inside[0])));
      if ((letter == 'h' || letter == 'm' || letter == 's') &&
          inside.find_first_not_of(std::string{letter, static_cast<char>(std::toupper(letter))}) ==
              std::string::npos)
        hasTime = elapsed = true;
      i = end;
      continue;
    }
    switch (c) {
      case '"': quoted = true; break;
      case '\\':
      case '_':
      case '*': ++i; break;
      case ';': i = code.size(); break;
      // e and g: the era year and era name of Taiwanese and Japanese dates
      case 'y': case 'Y': case 'd': case 'D': case 'e': case 'E': case 'g': case 'G':
        hasDate = true;
        break;
      case 'h': case 'H': case 's': case 'S': hasTime = true; break;
      case 'm': case 'M': hasM = true; break;  // months or minutes: decided by the others
      case '0': case '#': case '?':
        if (!hasDate && !hasTime) return Cell::Kind::Number;
        break;
      default: break;
    }
  }
  if (elapsed && !hasDate) return Cell::Kind::Duration;
  if (hasDate && hasTime) return Cell::Kind::DateTime;
  if (hasDate) return Cell::Kind::Date;
  if (hasTime) return Cell::Kind::Time;
  // m alone (mmmm, mmm, m"月") is the month: minutes only beside hours or
  // seconds
  if (hasM) return Cell::Kind::Date;
  return Cell::Kind::Number;
}

Cell numberCell(double number, Cell::Kind kind, bool date1904) {
  Cell cell;
  cell.kind = kind;
  cell.number = number;
  if (kind == Cell::Kind::Boolean) cell.number = number != 0 ? 1 : 0;
  // Times of day and durations count no days, so they stay as they are.
  if (date1904 && (kind == Cell::Kind::Date || kind == Cell::Kind::DateTime))
    cell.number = serialFrom1904(number);
  // A date before 1900 or after 9999 is shown by no spreadsheet: the
  // cell is its number (and the 1904 shift is not applied to it).
  const bool dated = kind == Cell::Kind::Date || kind == Cell::Kind::DateTime ||
                     kind == Cell::Kind::Time || kind == Cell::Kind::Duration;
  if (dated && !dateInRange(cell.number, kind)) {
    cell.kind = Cell::Kind::Number;
    cell.number = number;
  }
  return cell;
}

}  // namespace exchange
