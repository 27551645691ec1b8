// Helpers for the crop tests: the windows on fakes, mouse events on the selection copy,
// acting inside a modal dialog's own loop.
#pragma once

#include "crop/CropOptionsDialog.h"
#include "core/PixelsImage.h"
#include "crop/AddTextDialog.h"
#include "output/CompressionDialog.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

inline QImage pictureOf(const PictureSlot *slot)
{
    return slot->bitmap() ? imageOf(slot->bitmap()->pixels) : QImage();
}

// A mouse event on a widget, as the window system would deliver it.
inline void sendMouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The main window with its crop options, add-text and compression dialogs on fake
// services, with a known picture on the fake screen.
struct CropWindows : MainWindowFixture {
    explicit CropWindows(const QImage &screen) : MainWindowFixture(screen) {}

    CompressionDialog *const compressionDialog = form->compressionDialog.get();
    CropOptionsDialog *const cropOptions = form->cropOptionsDialog.get();
    AddTextDialog *const addText = form->addTextDialog.get();

    // Press at down, move through moves, release at up, on the selection copy.
    void drag(QPoint down, const QList<QPoint> &moves, QPoint up)
    {
        PictureSlot *surface = form->controlsForTests().selectionCopy;
        sendMouse(surface, QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
        for (QPoint p : moves)
            sendMouse(surface, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseButtonRelease, up, Qt::LeftButton, Qt::NoButton);
    }

    // What the crop options dialog showed while it was open.
    struct Offered {
        bool shown = false;
        QImage image1, image3;
        QSize previewSize;
        QString checked;
    };

    // Runs one drag whose release opens the crop options dialog, acts there, closes it.
    Offered cropWith(QPoint down, const QList<QPoint> &moves, QPoint up,
                     std::function<void()> inside = {})
    {
        Offered seen;
        CropOptionsDialog *dialog = cropOptions;
        QPointer<QTimer> pending = whenShown(dialog, [&seen, dialog, inside] {
            seen.shown = true;
            seen.image1 = pictureOf(dialog->controlsForTests().cropPreview);
            seen.image3 = pictureOf(dialog->controlsForTests().unmarkedCrop);
            seen.previewSize = dialog->controlsForTests().cropPreview->pixelSize();
            for (QRadioButton *b : dialog->controlsForTests().optionGroup->findChildren<QRadioButton *>())
                if (b->isChecked())
                    seen.checked = b->objectName();
            if (inside)
                inside();
            dialog->close(); // the close box: the same as OK
        });
        form->captureArea();
        drag(down, moves, up);
        delete pending;
        return seen;
    }
};

// Runs the add-text dialog modally; act sets it up and closes it from inside.
inline void runAddText(AddTextDialog &dialog, std::function<void()> act)
{
    whenShown(&dialog, act);
    dialog.exec();
}

// Names of the checked radio buttons on a dialog, sorted.
inline QStringList checkedIn(QWidget *dialog)
{
    QStringList names;
    for (QRadioButton *b : dialog->findChildren<QRadioButton *>())
        if (b->isChecked())
            names << b->objectName();
    names.sort();
    return names;
}

// The crop windows, made anew and shown on screen for each test of the class that holds
// them (showCropWindows from init, w.reset() from cleanup).
struct ShownCropWindows {
    std::unique_ptr<CropWindows> w;

    void showCropWindows(const QImage &screen)
    {
        w = std::make_unique<CropWindows>(screen);
        w->form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
    }
};
