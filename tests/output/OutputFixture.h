// The main window with fake desktop services and the compression dialog, as the output
// commands meet them, plus helpers that answer the compression dialog like a user.
#pragma once

#include "output/ImageOutput.h"
#include "output/TestPictures.h"
#include "output/CompressionDialog.h"
#include "support/MainWindowFixture.h"
#include "support/ModalDriver.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// The main window on fake services with a capture-like picture on the fake screen, or on
// a platform of the test's own.
struct OutputWorld : MainWindowFixture {
    OutputWorld() : MainWindowFixture(captureLikePicture(64, 48)) {}
    explicit OutputWorld(Platform &other) : MainWindowFixture(other) {}
    ~OutputWorld() { QDir::setCurrent(startDir); }

    // Puts a picture into the working image, as a capture would.
    void setPicture(const Bitmap &bitmap) { form->controlsForTests().pictureView->assign(bitmap); }

    QString startDir = QDir::currentPath();
};

// Once the compression dialog is up, runs what the user does in it. The dialog is modal,
// so this has to be arranged before the command that shows it.
inline void whenCompressionDialogShows(std::function<void(CompressionDialog *)> user)
{
    whenModal<CompressionDialog>(std::move(user));
}

// Picks a level with the mouse and presses OK.
inline void chooseLevel(const char *radioName)
{
    whenCompressionDialogShows([radioName](CompressionDialog *dialog) {
        auto *radio = dialog->findChild<QRadioButton *>(QString::fromLatin1(radioName));
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        QTest::mouseClick(dialog->controlsForTests().okButton, Qt::LeftButton);
    });
}

inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
