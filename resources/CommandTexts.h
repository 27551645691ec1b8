// The fixed texts the main window, the crop and the output commands show.
#pragma once

namespace CommandTexts {

// Character arrays fixed at compile time, so they are ready before any start-up code runs, and
// inline keeps one copy however many sources include them. Adjacent literals are joined with
// nothing between them, so the space that closes a piece is what keeps two words apart. Where
// captions_test.cpp lists the opening words of a text, as it does for this one, the two must be
// changed together.
inline constexpr char kMainLabel[] =
    "The entire screen picture is already captured for you! You can view the rest of the "
    "screen by sliding the scroll bars alongside the picture above.  You can also capture "
    "and work with a different background screen by simply clicking the top button!";

inline constexpr char kEditorNotFound[] =
    "PC Paintbrush was not found in the default windows directory on your system! Please copy "
    "PC Paintbrush (pbrush.exe) into your windows directory on your system, then run this again.";

inline constexpr char kPrintHint[] =
    "HINT: Because the printout size and clarity can vary depending upon your printer setups, "
    "you can also click \"Pass To PC Paintbrush\" then click \"File\", then \"Print\". It is a "
    "second printing option which you may want to try.";

inline constexpr char kDirection[] =
    "Draw your rectangle from the UPPER LEFT to the lower right to capture an area.  "
    "Please try again. ";

inline constexpr char kCropNotFound[] =
    "PC Paintbrush was not found in the default windows directory on your system! You "
    "cannot edit with PC Paintbrush if it is not in the default directory on your system. ";

inline constexpr char kCropCancel[] = "You chose cancel. Nothing was done. ";

// The caption test expects Frmtext's Label1 to open with "The text you enter below will".
inline constexpr char kAddTextNote[] =
    "The text you enter below will be displayed on your cropped picture!  You also have "
    "many options on how you want the text to appear.  Don't worry if you make a mistake, "
    "as Glimmora returns you back to the unmarked image whenever you enter this screen!";

} // namespace CommandTexts
