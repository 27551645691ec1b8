// The compression dialog: five JPEG quality levels, kept for the whole run.
#include "output/CompressionDialog.h"

#include "widgets/Focus.h"
#include "widgets/Layout.h"
#include "widgets/ProgramStyle.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowTable.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

const FontSpec kWindowFont{"MS Sans Serif", 11, false, false, clBlack};
const FontSpec kLabelFont{"MS Sans Serif", 13, false, false, clBlack};

// The second and third notes are one text split over two labels: the sentence that breaks off
// after "will make" goes on in levelNoteEnd, so edit the two together.
const TableRow<CompressionDialog::Controls, QLabel> kNotes[] = {
    {nullptr, "jpegNote", {5, 8, 508, 49},
     "A nice advantage of this software is that it allows you to save images in the popular "
     "JPEG format, and also allows you to choose a compression level.  JPEG images are all "
     "compressed (made smaller), and are very popular because they save space.  "},
    {nullptr, "levelNote", {6, 64, 507, 49},
     "Choose a compression option below for saving your JPEG image.  Choosing \"10\" means "
     "that the saved image will be very small in size, but the image will be lower in "
     "quality.  Choosing \"100\" will make the saved image a little larger in size, but will "
     "make "},
    {nullptr, "levelNoteEnd", {5, 112, 516, 49},
     "the quality of the image much better.  \"75\" is the recommended default chosen below, "
     "but feel free to try the different compression levels if you would like to make your "
     "stored images even smaller, or if you would like to adjust the quality level."},
};

// In the dialog's coordinates, while the level rows count from the group's own corner: quality75
// at (8, 98) lies at (73, 282) in the dialog.
const QRect kGroupPlace{65, 184, 336, 149};
const char kGroupCaption[] = "JPEG Compression Options";

// Placed within the level group; each level is its quality.
struct LevelMore {
    // Also the button's id in qualityLevels, so it must differ from row to row and must not be -1,
    // which QButtonGroup takes as a request to pick an id itself.
    int quality;
};

const TableRow<CompressionDialog::Controls, QRadioButton, LevelMore> kLevels[] = {
    {nullptr, "quality10", {8, 26, 297, 17}, "10  (Highest image compression, but lower picture quality)", {10}},
    {nullptr, "quality25", {8, 50, 113, 17}, "25", {25}},
    {nullptr, "quality50", {8, 74, 113, 17}, "50", {50}},
    {nullptr, "quality75", {8, 98, 113, 17}, "75", {75}},
    {nullptr, "quality100", {8, 122, 313, 17}, "100  (Lowest image compression, but highest picture quality)", {100}},
};
// Has to be the quality of one of the rows above: the button is looked up by this id, and an id
// without a button gives a null pointer.
constexpr int kOfferedQuality = 75;

const QRect kButtonPlace{456, 324, 75, 25};
const char kCaption[] = "Glimmora JPEG Compression Level";
const QSize kOuterSize{547, 385};
const QPoint kPlace{57, 35};

} // namespace

CompressionDialog::CompressionDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CompressionDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    buildControls();
    placeWhenFirstShown(this, kOuterSize, kPlace);
}

void CompressionDialog::buildControls()
{
    applyFont(this, kWindowFont);
    buildTable(m_ui, kNotes, this, [](QLabel *label, const auto &) { applyFont(label, kLabelFont); });
    // Made before the level rows, which are built as its children.
    m_ui.levelGroup = addGroup(this, "levelGroup", kGroupPlace, kGroupCaption);
    m_ui.qualityLevels = new QButtonGroup(this);
    buildTable(m_ui, kLevels, m_ui.levelGroup, [this](QRadioButton *level, const auto &row) {
        fitCaption(level);
        m_ui.qualityLevels->addButton(level, row.more.quality);
    });
    // Only possible once the rows have registered their ids. It runs once per dialog object, so a
    // later showing starts from the level chosen last.
    m_ui.qualityLevels->button(kOfferedQuality)->setChecked(true);
    m_ui.okButton = new QPushButton(QStringLiteral("OK"), this);
    m_ui.okButton->setObjectName(QStringLiteral("okButton"));
    m_ui.okButton->setGeometry(kButtonPlace);
    m_ui.okButton->setDefault(true);
    connect(m_ui.okButton, &QPushButton::clicked, this, &CompressionDialog::confirm);
}

// The result of exec() is ignored because there is no cancelling: checking 25 and closing from the
// title bar returns 25, just as OK does.
int CompressionDialog::askQuality()
{
    exec();
    return m_ui.qualityLevels->checkedId();
}

void CompressionDialog::showEvent(QShowEvent *event)
{
    // Done at each showing, as the checked level may have changed since the last one.
    focusCheckedRadio(m_ui.levelGroup); // the level offered
    QDialog::showEvent(event);
}

void CompressionDialog::confirm()
{
    // QDialog treats close() as a rejection, so the dialog's result code cannot tell OK from the
    // title bar's close button.
    close();
}
