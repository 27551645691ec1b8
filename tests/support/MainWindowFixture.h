// Test support: the main window, with the run-long dialogs it owns, on fake desktop
// services; the screen is a fake one showing a known picture, or a real one.
#pragma once

#include "app/window/MainWindow.h"
#include "support/FakePlatform.h"

#include <QImage>
#include <QTest>
#include <memory>

struct MainWindowFixture {
    // A fake screen of picture's size showing picture.
    explicit MainWindowFixture(const QImage &picture) : platform(fakes.platform)
    {
        fakes.screen.screenSize = picture.size();
        fakes.screen.picture = picture;
        form = std::make_unique<MainWindow>(platform);
    }
    // The fakes around a real screen.
    explicit MainWindowFixture(Screen &screen) : platform(fakes.withScreen(screen))
    {
        form = std::make_unique<MainWindow>(platform);
    }
    // Another platform altogether (real printer, real programs...).
    explicit MainWindowFixture(Platform &other) : platform(other)
    {
        form = std::make_unique<MainWindow>(platform);
    }

    FakePlatform fakes;
    Platform platform;
    std::unique_ptr<MainWindow> form;
};

// The main window on a fake screen, made anew and shown for each test of the class that
// holds it (showMainWindow from init, world.reset() from cleanup).
struct ShownMainWindow {
    std::unique_ptr<MainWindowFixture> world;
    FakePlatform *fakes = nullptr;
    MainWindow *form = nullptr;

    void showMainWindow(const QImage &picture)
    {
        world = std::make_unique<MainWindowFixture>(picture);
        fakes = &world->fakes;
        form = world->form.get();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }
};
