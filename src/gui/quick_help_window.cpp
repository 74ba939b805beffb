/*
 * Builds a fixed-size help dialog: a banner picture, a coloured title, a horizontal rule, two tab
 * pages of plain-text labels and an OK button. Every position and size is given in twips and
 * turned into pixels with ToPixels, so the whole layout follows that one conversion. The caller's
 * on_load runs at the end of construction, once every widget exists and before the caller shows
 * the dialog.
 */
#include "gui/quick_help_window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "gui/twip_units.h"

namespace kelvane {
namespace {

// Texts on the tab pages are placed below the tab strip.
constexpr double kTabStripTwips = 420;

// One label on a tab page: its object name, its rectangle in twips measured from the top of the
// tab widget, and whether it is set as a bold heading.
struct PageText {
  const char* name;
  double left, top, width, height;
  bool heading;
  QString text;
};

QWidget* MakePage(std::initializer_list<PageText> texts) {
  // The page is created without a parent; addTab reparents it into the tab widget, which then owns
  // it.
  auto* page = new QWidget;
  for (const PageText& item : texts) {
    auto* label = new QLabel(item.text, page);
    label->setObjectName(QString::fromLatin1(item.name));
    // Plain text, so that no help text is ever interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Tops are given from the top of the tab widget, so the strip's height is subtracted: a top of
    // 600 twips becomes 180 twips inside the page.
    label->setGeometry(ToPixels(item.left), ToPixels(item.top - kTabStripTwips),
                       ToPixels(item.width), ToPixels(item.height));
    if (item.heading) {
      // A generic family with a sans-serif style hint lets the system choose whichever sans face
      // it has.
      QFont font(QStringLiteral("Sans Serif"));
      font.setStyleHint(QFont::SansSerif);
      font.setPointSizeF(9.75);
      font.setBold(true);
      label->setFont(font);
    }
  }
  return page;
}

}  // namespace

QuickHelpWindow::QuickHelpWindow(const QPixmap& banner, const std::function<void()>& on_load,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmQuickHelp"));
  setWindowTitle(QStringLiteral("Kelvane! - Quick Help"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/kelvane.svg")));
  // 6000 by 5040 twips; the fixed size stops the user from resizing the dialog, so the absolutely
  // placed labels never move out of place.
  setFixedSize(ToPixels(6000), ToPixels(5040));
  // The texts were set for an 8-point face; our sans faces are wider, so keep them small.
  QFont body = font();
  body.setPointSizeF(7.5);
  setFont(body);

  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("helpBanner"));
  image->setPixmap(banner);
  image->setGeometry(ToPixels(120), ToPixels(120), ToPixels(4305), ToPixels(570));

  auto* title = new QLabel(QStringLiteral("Quick Help"), this);
  title->setObjectName(QStringLiteral("helpTitle"));
  title->setGeometry(ToPixels(4440), ToPixels(360), ToPixels(1455), ToPixels(375));
  QPalette title_palette = title->palette();
  // The title takes the dialog palette's highlight colour, so it follows the current theme.
  title_palette.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
  title->setPalette(title_palette);
  QFont title_font = title->font();
  title_font.setBold(true);
  title->setFont(title_font);

  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("helpRule"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // Moving up one pixel centres the 3-pixel rule on the 840-twip mark; it runs from 120 to 5760
  // twips across.
  line->setGeometry(ToPixels(120), ToPixels(840) - 1, ToPixels(5760 - 120), 3);

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("help_tabs"));
  // The tab widget runs from 960 to 4455 twips down, clear of the OK button at 4560.
  tabs->setGeometry(ToPixels(120), ToPixels(960), ToPixels(5775), ToPixels(3495));
  tabs->addTab(
      MakePage({
          {"whatItDoesHeading", 120, 600, 3975, 255, true,
           QStringLiteral("What Does Kelvane! Do?")},
          {"whatItDoesText", 360, 840, 5175, 1335, false,
           QStringLiteral(
               "Kelvane! provides you with a great tool that most browsers are missing, the "
               "ability to view the webpage elements and freely download them to your hard "
               "drive or other destination.  Simply type in the web address (URL) and click "
               "the CONNECT button.  Kelvane! will then connect to the site and display the "
               "webpage, and also the list of web elements such as pictures, html pages, "
               "links, etc.")},
          {"downloadingHeading", 120, 2280, 2655, 375, true, QStringLiteral("Downloading")},
          {"downloadingText", 360, 2520, 5055, 855, false,
           QStringLiteral(
               "If you would like to save elements from the list of webpage elements, simply "
               "highlight the element(s) and click the magnet or RETRIEVE button.  All files "
               "are saved to the specified directory listed on the Kelvane! screen.")},
      }),
      QStringLiteral("Kelvane! / Downloading"));
  tabs->addTab(
      MakePage({
          {"ftpHeading", 120, 600, 5415, 255, true,
           QStringLiteral("How does Kelvane! work with FTP sites?")},
          {"ftpText", 360, 960, 5295, 855, false,
           QStringLiteral(
               "If you have ever been on an FTP site and wished you could see the entire "
               "contents of the site on one screen, Kelvane! does this.  Simply type in the FTP "
               "address into the address box and connect.  Kelvane! will crawl and index all "
               "available files on the site.")},
          {"fileTypesHeading", 120, 2040, 5415, 255, true,
           QStringLiteral("How do I only select a specific filetype to view?")},
          {"fileTypesText", 360, 2400, 5295, 855, false,
           QStringLiteral(
               "Click SETUP button on toolbar and then click the FILE TYPES tab on the setup "
               "screen.  This screen allows the user to select, add, and delete file types "
               "(extensions) to be shown on the results.")},
      }),
      QStringLiteral("FTP Capability / File Types"));

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setGeometry(ToPixels(4680), ToPixels(4560), ToPixels(1095), ToPixels(375));
  // As the default button, OK also answers Enter.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // An empty callback is allowed and is skipped.
  if (on_load) on_load();
}

}  // namespace kelvane
