// The system's default printer, reached through Qt's print support.
#include "platform/DesktopPrinter.h"

#include "core/Failure.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <cstring>

namespace {

// Whether the spooler takes jobs for the queue at all. Qt hands a job to a queue that
// rejects jobs and reports nothing when it is dropped, so this is asked first.
bool acceptsJobs(const QString &queue)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toLocal8Bit().constData(), nullptr);
    if (!dest)
        return false;
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = !accepting || std::strcmp(accepting, "false") != 0;
    cupsFreeDests(1, dest);
    return accepts;
}

} // namespace

void DesktopPrinter::print(const QImage &picture)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty())
        throw Failure(QStringLiteral("There is no default printer currently selected"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(false);
    printer.setDocName(QString());
    QPainter painter;
    if (!acceptsJobs(info.printerName()) || !printer.isValid() || !painter.begin(&printer))
        throw Failure(QStringLiteral("Printer selected is not valid"));
    // Painter coordinates are printer dots, from the top-left of the printable area. A
    // screen picture goes into the job as it is, not re-encoded as a lossy JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QPoint(0, 0), picture);
    painter.end();
}
