// The dialog seam's recorder for tests: boxes recorded, questions answered as the test says.
#pragma once

#include "Dialogs.h"
#include "Error.h"

#include <QString>
#include <vector>

namespace relogio::testing {

/// Records message boxes instead of showing them; installed for its lifetime.
class RecordingDialogs : public Dialogs {
public:
    struct Message {
        QString caption;
        QString text;
        MessageIcon icon;
    };

    RecordingDialogs() { setDialogs(this); }
    ~RecordingDialogs() override { setDialogs(nullptr); }

    void showMessage(const QString& caption, const QString& text, MessageIcon icon) override {
        messages.push_back({caption, text, icon});
    }
    /// Recorded with the Question icon; answered with `answer`.
    bool ask(const QString& caption, const QString& text) override {
        messages.push_back({caption, text, MessageIcon::Question});
        return answer;
    }
    void bringToFront() override {
        ++broughtToFront;
        if (!failBringToFront.isEmpty())
            throw Error(failBringToFront);
    }

    std::vector<Message> messages;
    bool answer = false; ///< what ask() answers
    int broughtToFront = 0;
    QString failBringToFront; ///< when set, bringToFront raises this message
};

} // namespace relogio::testing
