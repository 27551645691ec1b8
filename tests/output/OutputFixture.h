// The main window with fake desktop services and the compression dialog, as the output
// commands meet them, plus helpers that answer the compression dialog like a user.
#pragma once

#include "app/TForm1.h"
#include "fakes/FakePlatform.h"
#include "output/Output.h"
#include "output/TestPictures.h"
#include "output/Tfrmcomp.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

struct OutputWorld {
    explicit OutputWorld(Platform *platform = nullptr)
    {
        fakes.screen.picture = captureLikePicture(64, 48);
        form = std::make_unique<TForm1>(platform ? *platform : fakes.platform);
        comp = std::make_unique<Tfrmcomp>();
    }
    ~OutputWorld() { QDir::setCurrent(startDir); }

    // Puts a picture into the working image, as a capture would.
    void setPicture(const Bitmap &bitmap) { form->Image1->assign(bitmap); }

    QString startDir = QDir::currentPath();
    FakePlatform fakes;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<Tfrmcomp> comp;
};

// Once the compression dialog is up, runs what the user does in it. The dialog is modal,
// so this has to be arranged before the command that shows it.
inline void whenCompressionDialogShows(std::function<void(Tfrmcomp *)> user, int triesLeft = 500)
{
    QTimer::singleShot(10, [user, triesLeft] {
        if (frmcomp && frmcomp->isVisible() && QApplication::activeModalWidget() == frmcomp)
            user(frmcomp);
        else if (triesLeft > 0)
            whenCompressionDialogShows(user, triesLeft - 1);
    });
}

// Picks a level with the mouse and presses OK.
inline void chooseLevel(const char *radioName)
{
    whenCompressionDialogShows([radioName](Tfrmcomp *dialog) {
        auto *radio = dialog->findChild<QRadioButton *>(QString::fromLatin1(radioName));
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
}

inline QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
