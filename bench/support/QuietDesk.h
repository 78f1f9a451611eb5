#pragma once

#include "common/Desk.h"

// The platform services for a benchmark: no dialog ever shows. Every question is answered No,
// every open dialog with openAnswer (cancelled while it is empty), every other dialog cancelled.
class QuietDesk : public kelvane::common::Desk {
public:
    QString openAnswer;

    int showmsg(const QString&, const QString&, int, int, int) override { return kelvane::common::AnswerNo; }
    int showmsgWith(const QString&, const QString&, int, int, int, const QString&) override {
        return kelvane::common::AnswerNo;
    }
    void showError(const QString&) override {}
    std::optional<kelvane::common::OpenedFile>
    openFileWithFilter(const kelvane::common::FileDialogSetup& setup) override {
        if (openAnswer.isEmpty()) return std::nullopt;
        return kelvane::common::OpenedFile{openAnswer, setup.filterIndex};
    }
    std::optional<QString> saveFile(const kelvane::common::FileDialogSetup&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    std::optional<kelvane::common::FontChoice> chooseFont(const kelvane::common::FontChoice&) override {
        return std::nullopt;
    }
    void showModal(QDialog&) override {}
    void launch(const QString&, const QString&) override {}
    void openUrl(const QUrl&) override {}
};
