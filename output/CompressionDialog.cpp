// The compression dialog: five JPEG quality levels, kept for the whole run.
#include "output/CompressionDialog.h"

#include "widgets/Focus.h"
#include "widgets/Layout.h"
#include "widgets/ProgramStyle.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowTable.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

const FontSpec kWindowFont{"MS Sans Serif", 11, false, false, clBlack};
const FontSpec kLabelFont{"MS Sans Serif", 13, false, false, clBlack};

const TableRow<CompressionDialog, QLabel> kLabels[] = {
    {&CompressionDialog::Label1, "Label1", {5, 8, 508, 49},
     "A nice advantage of this software is that it allows you to save images in the popular "
     "JPEG format, and also allows you to choose a compression level.  JPEG images are all "
     "compressed (made smaller), and are very popular because they save space.  "},
    {&CompressionDialog::Label2, "Label2", {6, 64, 507, 49},
     "Choose a compression option below for saving your JPEG image.  Choosing \"10\" means "
     "that the saved image will be very small in size, but the image will be lower in "
     "quality.  Choosing \"100\" will make the saved image a little larger in size, but will "
     "make "},
    {&CompressionDialog::Label3, "Label3", {5, 112, 516, 49},
     "the quality of the image much better.  \"75\" is the recommended default chosen below, "
     "but feel free to try the different compression levels if you would like to make your "
     "stored images even smaller, or if you would like to adjust the quality level."},
};

const QRect kGroupPlace{65, 184, 336, 149};
const char kGroupCaption[] = "JPEG Compression Options";

// Placed within GroupBox1.
const TableRow<CompressionDialog, QRadioButton> kRadios[] = {
    {&CompressionDialog::RadioButton1, "RadioButton1", {8, 26, 297, 17},
     "10  (Highest image compression, but lower picture quality)"},
    {&CompressionDialog::RadioButton2, "RadioButton2", {8, 50, 113, 17}, "25"},
    {&CompressionDialog::RadioButton3, "RadioButton3", {8, 74, 113, 17}, "50"},
    {&CompressionDialog::RadioButton4, "RadioButton4", {8, 98, 113, 17}, "75"},
    {&CompressionDialog::RadioButton5, "RadioButton5", {8, 122, 313, 17},
     "100  (Lowest image compression, but highest picture quality)"},
};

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
    buildTable(*this, kLabels, this, [](QLabel *label, const auto &) { applyFont(label, kLabelFont); });
    GroupBox1 = addGroup(this, "GroupBox1", kGroupPlace, kGroupCaption);
    buildTable(*this, kRadios, GroupBox1, [](QRadioButton *radio, const auto &) { fitCaption(radio); });
    RadioButton4->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(kButtonPlace);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &CompressionDialog::Button1Click);
}

QList<TableEntry> CompressionDialog::tableEntries() { return entriesOf(kLabels, kRadios); }

int CompressionDialog::Execute()
{
    exec();
    return RadioButton1->isChecked()   ? 10
           : RadioButton2->isChecked() ? 25
           : RadioButton3->isChecked() ? 50
           : RadioButton4->isChecked() ? 75
                                       : 100;
}

void CompressionDialog::showEvent(QShowEvent *event)
{
    focusCheckedRadio(GroupBox1); // the level offered
    QDialog::showEvent(event);
}

void CompressionDialog::Button1Click()
{
    close();
}
