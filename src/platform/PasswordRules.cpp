/*
 * Decides the outcome of OK in both password dialogs without touching a widget: the caller gets a
 * PasswordOutcome and does the showing, clearing and closing. Typed text is converted to
 * Windows-1252 before it reaches CheckPassword or StorePassword.
 */
#include "platform/PasswordRules.h"

#include "platform/Password.h"
#include "platform/Text1252.h"

namespace torv {

namespace {

PasswordOutcome refused(std::string message, std::string caption) {
    PasswordOutcome o;
    o.message = std::move(message);
    o.caption = std::move(caption);
    o.icon = Icon::Error;
    return o;
}

// A typed text with no Windows-1252 form cannot be the stored password.
bool matches(const std::string& dataFolder, const std::string& typedUtf8, Ui* ui) {
    // An unconvertible text ends here as a plain mismatch, and the file is not opened.
    const auto text = utf8To1252(typedUtf8);
    return text && CheckPassword(dataFolder, *text, ui);
}

}  // namespace

PasswordOutcome passwordDialogOk(const std::string& dataFolder, const std::string& typedUtf8,
                                 Ui* ui) {
    if (matches(dataFolder, typedUtf8, ui)) {
        PasswordOutcome o;
        o.accepted = true;
        return o;
    }
    PasswordOutcome o = refused("Incorrect Password. Please try again.", "Error");
    o.clearPassword = true;
    return o;
}

PasswordOutcome changePasswordOk(const std::string& dataFolder, const std::string& oldUtf8,
                                 const std::string& newUtf8, const std::string& confirmUtf8,
                                 Ui* ui) {
    // Tested first, because CheckPassword also returns false for a missing file and the user would
    // be told the old password is wrong.
    if (!PasswordFileExists(dataFolder))
        return refused("A required file, password.dat, was not found.", "TORV");
    if (!matches(dataFolder, oldUtf8, ui))
        return refused("The old password is incorrect.", "ERROR");
    // Compared as typed, before conversion, so two different texts are reported as different even
    // if neither could be stored.
    if (newUtf8 != confirmUtf8) return refused("The new passwords do not match.", "ERROR");
    // Testing one field is enough, as both are equal by now.
    if (newUtf8.empty()) return refused("You must enter a new password.", "ERROR");
    const auto stored = utf8To1252(newUtf8);
    if (!stored)
        return refused(
            "The new password holds characters that cannot be stored. Please use only Western "
            "European letters, digits and signs.",
            "ERROR");
    // The message relies on StorePassword leaving the old file in place when it fails.
    if (!StorePassword(dataFolder, *stored, ui))
        return refused("The new password could not be saved. The old password is still in force.",
                       "ERROR");
    PasswordOutcome o;
    o.accepted = true;
    return o;
}

}  // namespace torv
