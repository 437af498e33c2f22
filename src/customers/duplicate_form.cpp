/*
 * Runs the duplicate-customer dialog. A search reads the candidates, groups them and lists each
 * group with its reasons. Selecting a group fills the member grid and the keep box. A merge passes
 * the selected members other than the kept one to mergeCustomers and commits. groups_ holds the
 * last search and shownGroup_ the grid row shown; after each merge the search runs again. Each
 * read is committed at once, and a failed merge or commit is rolled back whole.
 */
#include "customers/duplicate_form.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "customers/customer_merge.h"
#include "customers/list_window_pieces.h"
#include "platform/fonts.h"
#include "platform/modal.h"
#include "platform/string_grid.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"
#include "store/vortl_database.h"
#include "ui/help.h"
#include "ui/standard_dialogs.h"
#include "ui/window_placement.h"

using platform::toUi;

namespace {

// One count query per member, run each time a group is shown; the caller commits.
int eventCount(vortlDatabase& db, db_oid customer) {
  dbCursor<Event> events(dbCursorViewOnly, &db);
  dbQuery query;
  query = "customer=", dbReference<Customer>(customer);
  return events.select(query);
}

QString keepText(const duplicates::Candidate& c) {
  return QStringLiteral("编号 %1  ").arg(c.id) + toUi(c.name);
}

}  // namespace

TDuplicateForm::TDuplicateForm(vortlDatabase& database, QWidget* owner)
    : QDialog(owner), database_(database) {
  setObjectName(QStringLiteral("TDuplicateForm"));
  setWindowTitle(QStringLiteral("重复客户"));
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 15));
  resize(800, 580);

  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(
      QStringLiteral("以下客户可能是同一个客户. 选择一组, 在下面选择要合并的客户和要保留的客户, "
                     "然後按 [合并 F10]. 合并的客户会放入 [已删除客户], 可以还原."),
      this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  groupGrid = customers::newListGrid(*this, "groupGrid", {{"组", 40}, {"客户数", 60}, {"原因", 660}});
  // One group at a time: the member grid shows a single group.
  groupGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  groupGrid->setNumericColumn(0, true);
  groupGrid->setNumericColumn(1, true);
  layout->addWidget(groupGrid, 3);
  reasons = new QLabel(this);
  reasons->setObjectName(QStringLiteral("reasons"));
  reasons->setWordWrap(true);
  reasons->setTextInteractionFlags(Qt::TextSelectableByMouse);
  reasons->setStyleSheet(QStringLiteral("QLabel { color: #000080; }"));
  layout->addWidget(reasons);
  memberGrid = customers::newListGrid(*this, "memberGrid",
                                      {{"ID", 1}, {"编号", 50}, {"公司名称", 170}, {"联络人", 90},
                                       {"电话", 110}, {"手提", 110}, {"电邮", 160}, {"事项", 50}});
  memberGrid->setNumericColumn(1, true);
  customers::applyCustomerCaptions(*memberGrid, database_,
                                   {{2, &CustomerLabel::name}, {3, &CustomerLabel::person},
                                    {4, &CustomerLabel::telephone}, {5, &CustomerLabel::mobile},
                                    {6, &CustomerLabel::email}});
  layout->addWidget(memberGrid, 3);

  auto* keepRow = new QHBoxLayout;
  auto* keepLabel = new QLabel(QStringLiteral("保留客户:"), this);
  keep = new QComboBox(this);
  keep->setObjectName(QStringLiteral("keep"));
  keep->setMinimumWidth(320);
  countLabel = new QLabel(QStringLiteral("重复组数: 0"), this);
  countLabel->setObjectName(QStringLiteral("countLabel"));
  keepRow->addWidget(keepLabel);
  keepRow->addWidget(keep);
  keepRow->addStretch(1);
  keepRow->addWidget(countLabel);
  layout->addLayout(keepRow);

  auto* buttons = new QHBoxLayout;
  mergeButton = customers::newCommandButton(*this, *buttons, "mergeButton", QStringLiteral("合并 F10"),
                                            Qt::Key_F10, &mergeAction);
  findButton = customers::newCommandButton(*this, *buttons, "findButton", QStringLiteral("重找 F5"),
                                           Qt::Key_F5, &findAction);
  buttons->addStretch(1);
  helpButton = customers::newCommandButton(*this, *buttons, "helpButton", QStringLiteral("说明 F1"),
                                           Qt::Key_F1, &helpAction);
  exitButton = customers::newCommandButton(*this, *buttons, "exitButton", QStringLiteral("退出 F12"),
                                           Qt::Key_F12, &exitAction);
  layout->addLayout(buttons);

  connect(mergeAction, &QAction::triggered, this, &TDuplicateForm::mergeActionExecute);
  connect(findAction, &QAction::triggered, this, &TDuplicateForm::findActionExecute);
  connect(helpAction, &QAction::triggered, this, &TDuplicateForm::helpActionExecute);
  connect(exitAction, &QAction::triggered, this, &TDuplicateForm::exitActionExecute);
  // A click or a key that selects another group shows it.
  connect(groupGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TDuplicateForm::groupGridSelectionChange);

  centreOnDesktop(*this);
  // The first search runs here, so the dialog opens with the first group shown, when there is one.
  findActionExecute();
}

void TDuplicateForm::findActionExecute() {
  {
    platform::WaitCursor wait;
    // The wait cursor lasts only for reading and grouping; the commit ends that read.
    groups_ = duplicates::findGroups(duplicates::readCandidates(database_));
    database_.commit();
  }
  platform::StringTable rows(3);
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    std::string reasons;
    for (const duplicates::Reason& reason : groups_[i].reasons)
      reasons += (reasons.empty() ? "" : "; ") + duplicates::describeReason(reason);
    // The group number is the index plus one; groupGridSelect parses it back, so it must stay in
    // the first column.
    rows.appendRow({std::to_string(i + 1), std::to_string(groups_[i].members.size()), reasons});
  }
  groupGrid->setTable(std::move(rows));
  countLabel->setText(QStringLiteral("重复组数: %1").arg(groups_.size()));
  // Reset so that the select below is not skipped when row 0 was shown before the search.
  shownGroup_ = -1;
  // With no groups, -1 empties the member grid, the reasons and the keep box.
  groupGridSelect(groups_.empty() ? -1 : 0);
}

void TDuplicateForm::groupGridSelectionChange() {
  const std::vector<int> rows = groupGrid->selectedRows();
  if (!rows.empty()) groupGridSelect(rows.front());
}

void TDuplicateForm::groupGridSelect(int row) {
  // The same row is not shown twice, so the selectionChanged that selectRows below raises does not
  // rebuild the member grid. A row of -1 always clears.
  if (row == shownGroup_ && row >= 0) return;
  shownGroup_ = row;
  keep->clear();
  if (row < 0 || row >= static_cast<int>(groups_.size())) {
    memberGrid->clearRows();
    reasons->clear();
    return;
  }
  // The grid can be sorted by a title: its first column holds the group number.
  const int group = std::stoi(groupGrid->cell(row, 0)) - 1;
  // Selects the row when the call comes from the search and not from a click.
  if (!groupGrid->isRowSelected(row)) groupGrid->selectRows({row});
  QStringList lines;
  for (const duplicates::Reason& reason : groups_[group].reasons)
    lines << toUi(duplicates::describeReason(reason));
  reasons->setText(QStringLiteral("第 %1 组: ").arg(group + 1) + lines.join(QStringLiteral("; ")));
  platform::StringTable rows(8);
  for (const duplicates::Candidate& c : groups_[group].members) {
    rows.appendRow({std::to_string(c.oid), std::to_string(c.id), c.name, c.person, c.telephone,
                    c.mobile, c.email, std::to_string(eventCount(database_, c.oid))});
    // The item data carries the oid, which the merge reads back.
    keep->addItem(keepText(c), QVariant::fromValue<qlonglong>(c.oid));
  }
  // Ends the transaction of the count queries.
  database_.commit();
  memberGrid->setTable(std::move(rows));
  // All members start selected, and the first member added is the current keep choice, so a merge
  // with no changes takes every other member into the first.
  memberGrid->selectAllRows();
}

void TDuplicateForm::mergeActionExecute() {
  // The index is -1 when no group is shown and the box is empty.
  if (keep->currentIndex() < 0) {
    showMessage(QStringLiteral("请先选择资料."), this);
    return;
  }
  const db_oid kept = keep->currentData().toLongLong();
  std::vector<db_oid> others;
  for (int row : memberGrid->selectedRows()) {
    const db_oid oid = std::stoll(memberGrid->cell(row, 0));
    // The kept customer may be selected too; it is left out, since mergeCustomers fails when it is
    // among the merged.
    if (oid != kept) others.push_back(oid);
  }
  if (others.empty()) {
    showMessage(QStringLiteral("请在列表选择要合并到保留客户的客户."), this);
    return;
  }
  const QString question = QStringLiteral("把%1个客户合并到%2吗?").arg(others.size()).arg(keep->currentText());
  if (!askYesNo(question, this, StartOn::No)) return;
  MergeOutcome outcome;
  // mergeCustomers does not commit. A failure of the merge or of the commit rolls back everything
  // it changed.
  if (!mergeCustomers(database_, kept, others, dbDateTime::current(), &outcome) || !database_.commit()) {
    database_.rollback();
    showMessage(QStringLiteral("合并失败, 资料没有更改."), this);
    return;
  }
  // Set only after a committed merge; the caller uses it to refill its list.
  merged_ = true;
  showMessage(QStringLiteral("已合并%1个客户, 转移%2个事项和%3个支票记录.")
                  .arg(outcome.customers)
                  .arg(outcome.events)
                  .arg(outcome.cheques),
              this);
  // The groups are read again from the database, since the merged customers went to the recycle
  // bin.
  findActionExecute();
}

void TDuplicateForm::helpActionExecute() {
  ui::showHelp(database_.rootPath(), QStringLiteral("duplicate.htm"), this);
}

void TDuplicateForm::exitActionExecute() { reject(); }

bool showDuplicateCustomers(vortlDatabase& database, QWidget* owner) {
  TDuplicateForm form(database, owner);
  platform::showModal(form);
  // True when at least one merge was committed while the dialog was open.
  return form.merged();
}
