// Reads printed PDF files from outside, with poppler's command-line tools,
// for the print tests: the words with their boxes (pdftotext -bbox), page
// sizes (pdfinfo) and a rendered page (pdftoppm). Lengths are millimetres.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace printtest {

struct Word {
  QString text;
  double left, top, right, bottom;  // millimetres from the page's top-left corner
};

struct Page {
  double width = 0, height = 0;  // millimetres
  std::vector<Word> words;

  // The first word equal to text, or nullptr.
  const Word* find(const QString& text) const {
    for (const Word& word : words)
      if (word.text == text) return &word;
    return nullptr;
  }
  bool contains(const QString& text) const { return find(text) != nullptr; }
};

inline constexpr double pointsToMm = 25.4 / 72.0;

inline QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline double attribute(const QString& element, const QString& name) {
  QRegularExpression pattern(name + QStringLiteral("=\"([0-9.]+)\""));
  return pattern.match(element).captured(1).toDouble();
}

inline QString unescape(QString text) {
  text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
  return text.replace("&amp;", "&");
}

// Every page of the PDF with its words.
inline std::vector<Page> readPdf(const QString& path) {
  QString html = run("pdftotext", {"-bbox", path, "-"});
  std::vector<Page> pages;
  QRegularExpression element(QStringLiteral("<(page|word)([^>]*)>([^<]*)"));
  auto it = element.globalMatch(html);
  while (it.hasNext()) {
    auto match = it.next();
    QString attributes = match.captured(2);
    if (match.captured(1) == "page") {
      pages.push_back(Page{attribute(attributes, "width") * pointsToMm,
                           attribute(attributes, "height") * pointsToMm, {}});
    } else if (!pages.empty()) {
      pages.back().words.push_back(Word{unescape(match.captured(3)),
                                        attribute(attributes, "xMin") * pointsToMm,
                                        attribute(attributes, "yMin") * pointsToMm,
                                        attribute(attributes, "xMax") * pointsToMm,
                                        attribute(attributes, "yMax") * pointsToMm});
    }
  }
  return pages;
}

// Page `page` (from 1) rendered at 10 pixels to the millimetre.
inline QImage renderPage(const QString& pdf, int page, const QString& outputStem) {
  run("pdftoppm", {"-png", "-r", "254", "-singlefile", "-f", QString::number(page), "-l",
                   QString::number(page), pdf, outputStem});
  return QImage(outputStem + ".png");
}

// The box (in millimetres) of the pixels that differ clearly from white.
inline QRectF inkBox(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QRgb pixel = image.pixel(x, y);
      if (qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 3 * 200) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  if (right < 0) return {};
  return QRectF(left / 10.0, top / 10.0, (right + 1 - left) / 10.0, (bottom + 1 - top) / 10.0);
}

}  // namespace printtest
