// The output object's questions put through the program's own dialogs: a save dialog
// that keeps its file name between uses, and the run-long compression dialog.
#pragma once

#include "output/OutputQuestions.h"
#include "output/Tfrmcomp.h"
#include "widgets/RunLong.h"
#include "widgets/TSaveDialog.h"

class SaveDialogQuestion final : public FileNameQuestion {
public:
    // owner: the window the dialog belongs to.
    SaveDialogQuestion(SaveDialogs &dialogs, TSaveDialog &dialog, QWidget *owner)
        : m_dialogs(dialogs), m_dialog(dialog), m_owner(owner)
    {
    }

    std::optional<QString> askFileName() override
    {
        if (!m_dialog.Execute(m_dialogs, m_owner))
            return std::nullopt;
        return m_dialog.FileName;
    }

private:
    SaveDialogs &m_dialogs;
    TSaveDialog &m_dialog;
    QWidget *m_owner;
};

class CompressionDialogQuestion final : public CompressionQuestion {
public:
    explicit CompressionDialogQuestion(RunLong<Tfrmcomp> &dialog) : m_dialog(dialog) {}

    int askQuality() override { return m_dialog->Execute(); }

private:
    RunLong<Tfrmcomp> &m_dialog;
};
