// Construction of the main window: controls, captions, keys, hints, the
// list's columns and the connections to the handlers.
#include "app/customer_list_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/command_guard.h"
#include "ui/window_placement.h"
#include "platform/tab_order.h"
#include "platform/fonts.h"
#include "platform/string_grid.h"

namespace {

// Title and starting width of one list column. columnSpecs holds one entry per Column value, in
// enum order, and buildGrid reads it by column index.
struct ColumnSpec {
  const char* title;
  int width;
};
// Titles and widths the list starts with (the saved widths replace them).
const ColumnSpec columnSpecs[TCustomerListForm::columnCount] = {
    {"ID", 1},      {"编号", 50},  {"公司名称", 100}, {"联络人", 100}, {"电话", 80},
    {"地址", 80},   {"传真", 80},  {"电邮", 80},      {"网址", 70},    {"备注", 70},
    {"类别", 70},   {"种类", 70},  {"寄出", 50},
};

// Creates a command owned by the window. Its caption shows on the button that later carries it,
// its key works window-wide, and its hint becomes both the status tip and the tool tip.
QAction* makeAction(QWidget* owner, const char* objectName, const char* caption,
                    const QKeySequence& key, const char* hint) {
  auto* action = new QAction(QString::fromUtf8(caption), owner);
  action->setObjectName(QString::fromUtf8(objectName));
  action->setShortcut(key);
  // WindowShortcut makes the key fire while any widget of this window has the focus, not only the
  // button.
  action->setShortcutContext(Qt::WindowShortcut);
  // A null or empty hint leaves both tips unset. passwordAction and selectAllAction pass "", so
  // they show no hint, and event() ignores empty tips anyway.
  if (hint && *hint) {
    action->setStatusTip(QString::fromUtf8(hint));
    action->setToolTip(QString::fromUtf8(hint));
  }
  // Adding the action to the window keeps its shortcut live even with no button, as for
  // selectAllAction. It also makes the action one of actions(), which setCommandsEnabled walks.
  owner->addAction(action);
  return action;
}

// The button takes its text, enabled state and click from the action through setDefaultAction, so
// disabling the action disables the button too.
QToolButton* commandButton(QWidget* panel, QAction* action) {
  auto* button = new QToolButton(panel);
  button->setDefaultAction(action);
  // objectName() returns a copy, so the replace leaves the action's own name untouched; for
  // example "insertAction" gives "insertButton".
  button->setObjectName(action->objectName().replace(QLatin1String("Action"), QLatin1String("Button")));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // 86 by 34 pixels is a floor only. buildFilterPanel overrides it for the buttons that sit in the
  // filter rows.
  button->setMinimumSize(86, 34);
  return button;
}

// A button with no action: no shortcut, no status tip, and its click is wired one by one in
// connectHandlers. setCommandsEnabled enables and disables it directly because it has no default
// action.
QToolButton* plainButton(QWidget* panel, const char* objectName, const char* caption) {
  auto* button = new QToolButton(panel);
  button->setObjectName(QString::fromUtf8(objectName));
  button->setText(QString::fromUtf8(caption));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setMinimumSize(86, 34);
  return button;
}

QLineEdit* filterBox(QWidget* panel, const char* objectName) {
  auto* box = new QLineEdit(panel);
  box->setObjectName(QString::fromUtf8(objectName));
  box->setMinimumWidth(100);
  return box;
}

QLabel* caption(QWidget* panel, const char* objectName, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), panel);
  label->setObjectName(QString::fromUtf8(objectName));
  // Right alignment keeps each caption against the box in the next grid column.
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Not editable, so the user can only pick listed entries. The entries are filled at start-up
// (fillCategoryChoice, fillTypeChoice) or, for sortBy, in buildFilterPanel.
QComboBox* choice(QWidget* panel, const char* objectName) {
  auto* box = new QComboBox(panel);
  box->setObjectName(QString::fromUtf8(objectName));
  box->setEditable(false);
  box->setMinimumWidth(110);
  return box;
}

}  // namespace

// Builds the whole window but starts nothing: the start-up sequence is queued by showEvent. The
// actions come first because commandButton and buildPopupMenu's handlers rely on them. Every
// control must exist before connectHandlers, which dereferences each control pointer. The tab
// order is set last, once all widgets are in place.
TCustomerListForm::TCustomerListForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("TCustomerListForm"));
  setWindowTitle(QStringLiteral("客户管理系统"));
  platform::installFontSubstitutions();
  setFont(platform::pixelFont(QStringLiteral("SimSun"), 16));
  resize(800, 600);
  // Comes after resize, so the window is centred at its 800 by 600 size.
  centreOnDesktop(*this);

  insertAction = makeAction(this, "insertAction", "加入 F2", Qt::Key_F2, "加入顾客");
  deleteAction = makeAction(this, "deleteAction", "删除 F3", Qt::Key_F3, "删除顾客");
  updateAction = makeAction(this, "updateAction", "更改 F4", Qt::Key_F4, "更改此顾客");
  cardAction = makeAction(this, "cardAction", "咭片 F5", Qt::Key_F5, "显示选择客户咭片");
  backupAction = makeAction(this, "backupAction", "备份 F6", Qt::Key_F6, "备份修复");
  envelopeAction = makeAction(this, "envelopeAction", "信封 F7", Qt::Key_F7, "列印信封给选择顾客");
  chequeAction = makeAction(this, "chequeAction", "支票 F8", Qt::Key_F8, "列印支票给此顾客");
  receiptAction = makeAction(this, "receiptAction", "收据 F9", Qt::Key_F9, "列印收据给此顾客");
  emailAction = makeAction(this, "emailAction", "电邮 F10", Qt::Key_F10, "电邮给已选择的客户");
  // F11 works, but the caption names no key and the empty hint gives no tip.
  passwordAction = makeAction(this, "passwordAction", "更改密碼", Qt::Key_F11, "");
  exitAction = makeAction(this, "exitAction", "离开 F12", Qt::Key_F12, "离开系统");
  // No caption and no button: only Ctrl+A reaches this command. eventFilter stops the filter boxes
  // from taking that key for themselves.
  selectAllAction = makeAction(this, "selectAllAction", "", QKeySequence(Qt::CTRL | Qt::Key_A), "");
  helpAction = makeAction(this, "helpAction", "说明 F1", Qt::Key_F1, "说明");

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->setSpacing(4);
  auto* commandPanel = new QWidget(central);
  commandPanel->setObjectName(QStringLiteral("commandPanel"));
  buildCommandPanel(commandPanel);
  auto* filterPanel = new QWidget(central);
  filterPanel->setObjectName(QStringLiteral("filterPanel"));
  buildFilterPanel(filterPanel);
  // buildGrid sets the grid member, which must exist before layout->addWidget(grid, 1). Stretch 1
  // gives the list all the height the two panels leave.
  buildGrid();
  layout->addWidget(commandPanel);
  layout->addWidget(filterPanel);
  layout->addWidget(grid, 1);
  setCentralWidget(central);
  // The status bar panels must exist before any status tip reaches event(), which writes into
  // hintPanel.
  buildStatusBar();
  buildPopupMenu();
  // Needs every control, the grid and the popup menu already built, since it connects to each of
  // them.
  connectHandlers();
  platform::keepTabsInScreenOrder(*this);
}

// Widgets, actions, timers and the menu all have the window as a Qt parent, so they are deleted
// with it.
TCustomerListForm::~TCustomerListForm() = default;

void TCustomerListForm::buildCommandPanel(QWidget* panel) {
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(0, 0, 0, 0);
  // Each row ends with a stretch, so its buttons pack to the left instead of spreading across the
  // 800 pixels.
  rows->setSpacing(2);
  auto* first = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  first->setSpacing(2);
  second->setSpacing(2);

  exportButton = plainButton(panel, "exportButton", "输出");
  importButton = plainButton(panel, "importButton", "输入");
  eventsButton = plainButton(panel, "eventsButton", "事项");
  eventReportButton = plainButton(panel, "eventReportButton", "事报");
  chequeReportButton = plainButton(panel, "chequeReportButton", "支报");
  printButton = plainButton(panel, "printButton", "列印");

  // The buttons made here are kept only by the layout. The window reaches them through their
  // actions, and setCommandsEnabled skips them because they have a default action.
  for (QToolButton* button :
       {(commandButton(panel, insertAction)), commandButton(panel, deleteAction),
        commandButton(panel, updateAction), commandButton(panel, cardAction),
        commandButton(panel, backupAction), exportButton,
        importButton, commandButton(panel, helpAction),
        commandButton(panel, exitAction)})
    first->addWidget(button);
  first->addStretch(1);
  for (QToolButton* button :
       {(commandButton(panel, envelopeAction)), commandButton(panel, chequeAction),
        commandButton(panel, receiptAction), commandButton(panel, emailAction),
        commandButton(panel, passwordAction), eventsButton,
        eventReportButton, chequeReportButton,
        printButton})
    second->addWidget(button);
  second->addStretch(1);
  rows->addLayout(first);
  rows->addLayout(second);
}

void TCustomerListForm::buildFilterPanel(QWidget* panel) {
  // The text boxes turn light yellow while they have the focus.
  panel->setStyleSheet(QStringLiteral("QLineEdit:focus { background-color: #ffffc0; }"));
  // A 3 by 9 grid of caption and control pairs. The column after the pairs, index 9, is left
  // empty.
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);

  nameLabel = caption(panel, "nameLabel", "公司名称:");
  name = filterBox(panel, "name");
  addressLabel = caption(panel, "addressLabel", "地址:");
  address = filterBox(panel, "address");
  faxLabel = caption(panel, "faxLabel", "传真:");
  fax = filterBox(panel, "fax");
  categoryLabel = caption(panel, "categoryLabel", "类别:");
  category = choice(panel, "category");
  eventSearchButton = plainButton(panel, "eventSearchButton", "寻事");

  personLabel = caption(panel, "personLabel", "联络人:");
  person = filterBox(panel, "person");
  telephoneLabel = caption(panel, "telephoneLabel", "电话:");
  telephone = filterBox(panel, "telephone");
  emailLabel = caption(panel, "emailLabel", "电邮:");
  email = filterBox(panel, "email");
  typeLabel = caption(panel, "typeLabel", "种类:");
  type = choice(panel, "type");

  remarkLabel = caption(panel, "remarkLabel", "备注:");
  remark = filterBox(panel, "remark");
  numberLabel = caption(panel, "numberLabel", "编号:");
  number = filterBox(panel, "number");
  websiteLabel = caption(panel, "websiteLabel", "网址:");
  website = filterBox(panel, "website");
  sortByLabel = caption(panel, "sortByLabel", "排序:");
  sortBy = choice(panel, "sortBy");
  for (const char* text : {"编号", "名称", "联络人", "电话", "手提", "传真", "电邮", "积分"})
    sortBy->addItem(QString::fromUtf8(text));
  reverseSort = new QCheckBox(QStringLiteral("倒序"), panel);
  reverseSort->setObjectName(QStringLiteral("reverseSort"));
  clearButton = plainButton(panel, "clearButton", "清除");
  // The duplicate and deleted customers sit in the filter panel's free
  // place: the command rows are full at the window's 800 pixels.
  duplicatesButton = plainButton(panel, "duplicatesButton", "重复");
  deletedButton = plainButton(panel, "deletedButton", "已删除");
  duplicatesButton->setToolTip(QStringLiteral("重复客户: 找出及合并重复的客户"));
  deletedButton->setToolTip(QStringLiteral("已删除客户: 还原删除或合并的客户"));

  // The null cells at (1,8) and (2,8) are filled below by small layouts: the duplicate and deleted
  // buttons, and the reverse box with the clear button.
  QWidget* rows[3][9] = {
      {nameLabel, name, addressLabel, address, faxLabel, fax, categoryLabel, category, eventSearchButton},
      {personLabel, person, telephoneLabel, telephone, emailLabel, email, typeLabel, type, nullptr},
      {remarkLabel, remark, numberLabel, number, websiteLabel, website, sortByLabel, sortBy, nullptr},
  };
  // Null cells are skipped, so the two layouts added afterwards do not compete with a widget for
  // their cell.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 9; ++column)
      if (rows[row][column]) grid->addWidget(rows[row][column], row, column);
  auto* sortBox = new QHBoxLayout;
  sortBox->setSpacing(4);
  sortBox->addWidget(reverseSort);
  sortBox->addWidget(clearButton);
  grid->addLayout(sortBox, 2, 8);
  auto* customersBox = new QHBoxLayout;
  customersBox->setSpacing(4);
  customersBox->addWidget(duplicatesButton);
  customersBox->addWidget(deletedButton);
  grid->addLayout(customersBox, 1, 8);
  // The filter panel's buttons keep to the height of the boxes beside them, so
  // the three filter rows are evenly spaced.
  for (QToolButton* button : {duplicatesButton, deletedButton}) button->setMinimumWidth(0);
  for (QToolButton* button : {eventSearchButton, clearButton, duplicatesButton, deletedButton}) {
    // Sets the minimum and maximum height to the same value, which pins each button to the line
    // edit's height and overrides the 34-pixel floor.
    button->setMinimumHeight(name->sizeHint().height());
    button->setMaximumHeight(name->sizeHint().height());
  }
  // Columns 1, 3 and 5 hold the text boxes and share any extra width equally. The choice boxes in
  // column 7 keep their own width.
  for (int column : {1, 3, 5}) grid->setColumnStretch(column, 1);
  // Column 9 holds nothing; its stretch takes a share of the spare width, which keeps the filled
  // columns from spreading over the whole width.
  grid->setColumnStretch(9, 1);
}

void TCustomerListForm::buildGrid() {
  grid = new platform::StringGrid(this);
  grid->setObjectName(QStringLiteral("grid"));
  // Tahoma 8 point (11 pixels), the size the column widths were drawn for.
  grid->setFont(platform::pixelFont(QStringLiteral("Tahoma"), 11));
  grid->setColumnCount(columnCount);
  for (int column = 0; column < columnCount; ++column) {
    // These titles and widths are only the starting values: applyCustomerLabels replaces titles
    // with the user's captions, and loadListSettings replaces widths 1 to 12 with the saved ones.
    grid->setTitle(column, QString::fromUtf8(columnSpecs[column].title));
    grid->setColumnWidth(column, columnSpecs[column].width);
  }
  grid->setNumericColumn(numberColumn, true);
  // With CustomContextMenu the grid emits customContextMenuRequested instead of showing a default
  // menu; connectHandlers routes that signal to gridContextMenu.
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TCustomerListForm::buildStatusBar() {
  hintPanel = new QLabel(QStringLiteral("按住 Ctrl 键可选择多个资料."), this);
  hintPanel->setObjectName(QStringLiteral("hintPanel"));
  countPanel = new QLabel(QStringLiteral("资料数目: 0"), this);
  countPanel->setObjectName(QStringLiteral("countPanel"));
  countPanel->setMinimumWidth(200);
  // The hint panel takes all spare width (stretch 1); the count panel stays at least 200 pixels
  // wide.
  statusBar()->addWidget(hintPanel, 1);
  statusBar()->addWidget(countPanel, 0);
}

void TCustomerListForm::buildPopupMenu() {
  popupMenu = new QMenu(this);
  popupMenu->setObjectName(QStringLiteral("popupMenu"));
  // Pairs a menu caption with the handler it runs. The menu offers a subset of the commands,
  // without keys.
  struct Entry {
    const char* caption;
    void (TCustomerListForm::*handler)();
  };
  const Entry entries[] = {
      {"删除", &TCustomerListForm::deleteActionExecute},
      {"更改", &TCustomerListForm::updateActionExecute},
      {"咭片", &TCustomerListForm::cardActionExecute},
      {"信封", &TCustomerListForm::envelopeActionExecute},
      {"支票", &TCustomerListForm::chequeActionExecute},
      {"收据", &TCustomerListForm::receiptActionExecute},
      {"电邮", &TCustomerListForm::emailActionExecute},
      {"更改密碼", &TCustomerListForm::passwordActionExecute},
      {"事项", &TCustomerListForm::eventsButtonClick},
      {"重复客户", &TCustomerListForm::duplicatesButtonClick},
      {"已删除客户", &TCustomerListForm::deletedButtonClick},
  };
  for (const Entry& entry : entries) {
    QAction* item = popupMenu->addAction(QString::fromUtf8(entry.caption));
    // The member pointer is copied into a local so the lambda captures it by value; entries is a
    // local array and is gone by the time an item is triggered.
    const auto handler = entry.handler;
    // Going through run gives menu items the same exception handling as the buttons and keys.
    connect(item, &QAction::triggered, this, [this, handler] { run(handler); });
  }
}

void TCustomerListForm::connectHandlers() {
  const std::pair<QAction*, void (TCustomerListForm::*)()> actions[] = {
      {insertAction, &TCustomerListForm::insertActionExecute},
      {deleteAction, &TCustomerListForm::deleteActionExecute},
      {updateAction, &TCustomerListForm::updateActionExecute},
      {cardAction, &TCustomerListForm::cardActionExecute},
      {backupAction, &TCustomerListForm::backupActionExecute},
      {envelopeAction, &TCustomerListForm::envelopeActionExecute},
      {chequeAction, &TCustomerListForm::chequeActionExecute},
      {receiptAction, &TCustomerListForm::receiptActionExecute},
      {emailAction, &TCustomerListForm::emailActionExecute},
      {passwordAction, &TCustomerListForm::passwordActionExecute},
      {exitAction, &TCustomerListForm::exitActionExecute},
      {selectAllAction, &TCustomerListForm::selectAllActionExecute},
      {helpAction, &TCustomerListForm::helpActionExecute},
  };
  // The binding is copied into member because a structured binding cannot be captured by a lambda
  // before C++20.
  for (const auto& [action, handler] : actions) {
    const auto member = handler;
    connect(action, &QAction::triggered, this, [this, member] { run(member); });
  }
  const std::pair<QToolButton*, void (TCustomerListForm::*)()> buttons[] = {
      {exportButton, &TCustomerListForm::exportButtonClick},
      {importButton, &TCustomerListForm::importButtonClick},
      {eventsButton, &TCustomerListForm::eventsButtonClick},
      {eventReportButton, &TCustomerListForm::eventReportButtonClick},
      {chequeReportButton, &TCustomerListForm::chequeReportButtonClick},
      {printButton, &TCustomerListForm::printButtonClick},
      {duplicatesButton, &TCustomerListForm::duplicatesButtonClick},
      {deletedButton, &TCustomerListForm::deletedButtonClick},
      {eventSearchButton, &TCustomerListForm::eventSearchButtonClick},
      {clearButton, &TCustomerListForm::clearButtonClick},
  };
  for (const auto& [button, handler] : buttons) {
    const auto member = handler;
    connect(button, &QToolButton::clicked, this, [this, member] { run(member); });
  }

  // Single-shot, so each timeout runs fillList once, through run; restarting it during typing
  // postpones the fill rather than queuing more.
  filterTimer = new QTimer(this);
  filterTimer->setSingleShot(true);
  connect(filterTimer, &QTimer::timeout, this, [this] { run(&TCustomerListForm::fillList); });
  for (QLineEdit* box : {name, person, telephone, address, fax, email, remark, number, website}) {
    // Enter fills at once, through run.
    connect(box, &QLineEdit::returnPressed, this, [this] { run(&TCustomerListForm::filterReturnPressed); });
    // textEdited fires only for the user's edits, not for setText, so clearing the boxes from code
    // starts no fill. This handler is connected directly, not through run.
    connect(box, &QLineEdit::textEdited, this, &TCustomerListForm::filterEdited);
    // The filter sees these boxes' ShortcutOverride events, so Ctrl+A can reach selectAllAction.
    box->installEventFilter(this);
  }
  // activated fires only on the user's pick, not on setCurrentIndex, so the start-up fills and
  // loadListSettings trigger no change handler.
  connect(category, qOverload<int>(&QComboBox::activated), this,
          [this] { run(&TCustomerListForm::categoryChange); });
  connect(type, qOverload<int>(&QComboBox::activated), this,
          [this] { run(&TCustomerListForm::typeChange); });
  connect(sortBy, qOverload<int>(&QComboBox::activated), this,
          [this] { run(&TCustomerListForm::sortByChange); });
  // clicked, unlike toggled, is not emitted by setChecked, so restoring the saved reverse order
  // runs no handler.
  connect(reverseSort, &QCheckBox::clicked, this, [this] { run(&TCustomerListForm::reverseSortClick); });
  // Unlike the other boxes, name uses textChanged, which also fires on changes made from code, and
  // nameChange is not wrapped in run.
  connect(name, &QLineEdit::textChanged, this, &TCustomerListForm::nameChange);
  // The filter is installed on the header's viewport, because that is the widget that receives the
  // header's mouse presses.
  grid->horizontalHeader()->viewport()->installEventFilter(this);
  connect(grid, &platform::StringGrid::mouseDown, this, &TCustomerListForm::gridMouseDown);
  connect(grid, &platform::StringGrid::cellDoubleClicked, this, &TCustomerListForm::gridDblClick);
  connect(grid, &QWidget::customContextMenuRequested, this, &TCustomerListForm::gridContextMenu);
}

// Presses on the list's title row, and Ctrl+A in the filter boxes.
bool TCustomerListForm::eventFilter(QObject* watched, QEvent* event) {
  // The title row belongs to the list: a press on it shows its column's hint.
  if (watched == grid->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
    // The position is in viewport coordinates, which logicalIndexAt expects. Past the last column
    // it gives -1, which showColumnHint then receives.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    showColumnHint(grid->horizontalHeader()->logicalIndexAt(at));
    // Returning false lets the header still handle the press.
    return false;
  }
  // A text box claims Ctrl+A for selecting its own text; in this window the
  // key belongs to the list's select-all command, wherever the focus is.
  if (event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->keyCombination() == selectAllAction->shortcut()[0]) {
    // Ignoring the override leaves the key unclaimed by the text box, so Qt dispatches Ctrl+A as a
    // shortcut to selectAllAction. Returning true keeps the event from the box.
    event->ignore();
    return true;
  }
  // Every other event, and every other watched object, goes on unchanged.
  return QMainWindow::eventFilter(watched, event);
}

void TCustomerListForm::run(void (TCustomerListForm::*handler)()) {
  // Each connection made in this file, except filterEdited, nameChange and the grid signals,
  // reaches its handler through here.
  runGuarded(this, [this, handler] { (this->*handler)(); });
}

void TCustomerListForm::setCommandsEnabled(bool enabled) {
  // actions() holds the 13 commands added by makeAction; disabling one also disables its shortcut
  // and its command button.
  for (QAction* action : actions()) action->setEnabled(enabled);
  // findChildren searches the whole tree, so this reaches the filter panel's buttons as well as
  // the command panel's plain ones.
  for (QToolButton* button : findChildren<QToolButton*>())
    if (!button->defaultAction()) button->setEnabled(enabled);
}
