// The system's default printer, reached through Qt's print support.
#include "platform/DesktopPrinter.h"

#include "app/Failure.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

void DesktopPrinter::print(const QImage &picture)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty())
        throw Failure(QStringLiteral("There is no default printer currently selected"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(false);
    printer.setDocName(QString());
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer))
        throw Failure(QStringLiteral("Printer selected is not valid"));
    // Painter coordinates are printer dots, from the top-left of the printable area. A
    // screen picture goes into the job as it is, not re-encoded as a lossy JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPoint(0, 0), picture);
    painter.end();
}
