// A save dialog with its settings and the file name it keeps between uses.
#pragma once

#include "platform/Platform.h"

class SaveDialog {
public:
    SaveDialog(SaveDialogSettings settings, QString initialFileName)
        : m_settings(std::move(settings)), fileName(std::move(initialFileName)) {}

    // Runs the dialog. On confirmation fileName becomes the full path chosen and the
    // current directory moves to its folder; a cancelled dialog keeps the old name.
    bool run(SaveDialogs &dialogs, QWidget *owner);

    const SaveDialogSettings &settings() const { return m_settings; }

private:
    SaveDialogSettings m_settings;

public:
    QString fileName;
};
