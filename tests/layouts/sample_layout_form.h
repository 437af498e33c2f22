// A small layout window for the tests of the layout-window base: two text
// elements (name, amount), one picture, the page size, and one edit that
// the base does not watch. Stored in ReceiptSetup records.
#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>

#include "layouts/layout_table_form.h"
#include "platform/text.h"
#include "store/records.h"

// The overrides move a ReceiptSetup record into the edits (loadLayout) and back out (storeLayout),
// store the picture separately (storePictures), and turn the edits into a printable page
// (buildPage).
class TSampleLayoutForm : public layouts::LayoutTableForm<ReceiptSetup> {
 public:
  TSampleLayoutForm(vortlDatabase& database, layouts::LayoutOptions options)
      : LayoutTableForm(database, std::move(options), nullptr) {
    // Eleven edits, each parented to the window so Qt deletes them with it.
    for (QLineEdit** edit : {&name, &nameLeft, &nameTop, &amount, &amountLeft, &amountTop, &imageLeft, &imageTop,
                             &pageWidth, &pageHeight, &note}) {
      *edit = new QLineEdit(this);
    }
    nameFont = new QToolButton(this);
    amountFont = new QToolButton(this);
    image = new layouts::PictureView(this);
    addImage = new QPushButton(this);
    removeImage = new QPushButton(this);
    // Both text elements use a fixed DejaVu Sans at 16 pixels.
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    name->setFont(font);
    amount->setFont(font);
    name->setText("Payee");
    amount->setText("500");
    // These defaults are what the printing tests measure: Payee at 20, 30 mm, 500 at 140, 38 mm,
    // and a 170 x 90 mm page.
    layouts::showPosition(*nameLeft, 20);
    layouts::showPosition(*nameTop, 30);
    layouts::showPosition(*amountLeft, 140);
    layouts::showPosition(*amountTop, 38);
    layouts::showPosition(*imageLeft, 100);
    layouts::showPosition(*imageTop, 45);
    layouts::showSize(*pageWidth, 170);
    layouts::showSize(*pageHeight, 90);
    // Each element ties a text edit to its left and top edits and its font button.
    nameElement = &addElement(name, nameLeft, nameTop, nameFont);
    amountElement = &addElement(amount, amountLeft, amountTop, amountFont);
    picture = &addPicture(image, imageLeft, imageTop, addImage, removeImage);
    // The page size edits belong to no element, so they are watched on their own; note is never
    // registered.
    watchEdit(pageWidth);
    watchEdit(pageHeight);
    // Comes last, after every edit exists and is registered, because loadLayout writes into them.
    openLayouts();
  }

  QLineEdit *name, *nameLeft, *nameTop, *amount, *amountLeft, *amountTop;
  QLineEdit *imageLeft, *imageTop, *pageWidth, *pageHeight;
  QLineEdit* note;  // not watched: typing here changes nothing
  QToolButton *nameFont, *amountFont;
  layouts::PictureView* image;
  QPushButton *addImage, *removeImage;
  layouts::LayoutElementControls* nameElement;
  layouts::LayoutElementControls* amountElement;
  layouts::LayoutPictureControls* picture;
  // Counts loadLayout calls.
  int loads = 0;

 protected:
  void loadLayout(const ReceiptSetup& setup) override {
    ++loads;
    // storedSize gets the constructor's 170 and 90 as its second argument.
    layouts::showSize(*pageWidth, layouts::storedSize(setup.pageWidth, 170));
    layouts::showSize(*pageHeight, layouts::storedSize(setup.pageHeight, 90));
    // Font and color go into the text edit itself, which buildPage later passes to pageElement.
    layouts::loadElementStyle(*name, setup.nameFont, setup.nameColor);
    layouts::showPosition(*nameLeft, setup.nameLeft);
    layouts::showPosition(*nameTop, setup.nameTop);
    layouts::loadElementStyle(*amount, setup.amountFont, setup.amountColor);
    layouts::showPosition(*amountLeft, setup.amountLeft);
    layouts::showPosition(*amountTop, setup.amountTop);
    layouts::loadPicture(*picture, setup.image);
    layouts::showPosition(*imageLeft, setup.imageLeft);
    layouts::showPosition(*imageTop, setup.imageTop);
  }
  // Mirror of loadLayout, except that the picture is left to storePictures.
  void storeLayout(ReceiptSetup& setup, layouts::LayoutReader& read) override {
    setup.pageWidth = read.size(pageWidth);
    setup.pageHeight = read.size(pageHeight);
    layouts::storeElementStyle(*name, setup.nameFont, setup.nameColor);
    setup.nameLeft = read.position(nameLeft);
    setup.nameTop = read.position(nameTop);
    layouts::storeElementStyle(*amount, setup.amountFont, setup.amountColor);
    setup.amountLeft = read.position(amountLeft);
    setup.amountTop = read.position(amountTop);
    setup.imageLeft = read.position(imageLeft);
    setup.imageTop = read.position(imageTop);
  }
  bool storePictures(ReceiptSetup& setup) override { return layouts::storePicture(*picture, setup.image); }
  void buildPage(store::LayoutPage& page, layouts::LayoutReader& read) override {
    page.width = read.size(pageWidth);
    page.height = read.size(pageHeight);
    page.vertical = true;
    // The picture goes onto the page first, then the name and the amount texts in that order.
    page.pictures.push_back({read.position(imageLeft), read.position(imageTop), image->picture()});
    page.texts.push_back(layouts::pageElement(*name, name->text(), read.position(nameLeft), read.position(nameTop)));
    page.texts.push_back(
        layouts::pageElement(*amount, amount->text(), read.position(amountLeft), read.position(amountTop)));
  }
};
