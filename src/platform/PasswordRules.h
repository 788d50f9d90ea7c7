// What OK does in the two password dialogs. The typed passwords come in as
// UTF-8: a character without a Windows-1252 form must still count as typed
// (for the match of new and confirmation), yet can never be stored.
#pragma once

#include <string>

#include "platform/Ports.h"

namespace torv {

struct PasswordOutcome {
    bool accepted = false;         // close the dialog with OK
    bool clearPassword = false;    // empty the password field (password dialog only)
    std::string message, caption;  // shown when not empty
    Icon icon = Icon::None;
};

// Password dialog: accepted when the typed password matches "Password.dat".
PasswordOutcome passwordDialogOk(const std::string& dataFolder, const std::string& typedUtf8,
                                 Ui* ui);

// Change password dialog: the first failing check is reported and the fields
// stay as typed; when all pass the new password is stored.
PasswordOutcome changePasswordOk(const std::string& dataFolder, const std::string& oldUtf8,
                                 const std::string& newUtf8, const std::string& confirmUtf8,
                                 Ui* ui);

}  // namespace torv
