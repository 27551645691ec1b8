// The explanation shown before a delayed capture, one text per label from top to bottom.
#pragma once

namespace MenusTexts {

// Three texts, two of them cut in the middle of a sentence to fill two labels: this one ends at "7
// seconds before" and kPurposeEnd takes up the sentence. The length of the pause is written out
// both here and in kHowItWorks, so a different delay means editing both.
inline constexpr char kPurpose[] =
    "Many times you may want to capture a picture of an application which includes the "
    "\"pull down\" menus on the application. Since these menus disappear immediately when "
    "you click anything else, this option of Glimmora will pause for 7 seconds before";

inline constexpr char kPurposeEnd[] =
    "capturing the screen, allowing you to open any menus before the capture takes place!";

inline constexpr char kQuickerWay[] =
    "If you simply want to do a screen capture, you can use the \"Capture New Screen\" button "
    "on the first window which is much quicker.  Otherwise, you should now open your "
    "application you wish to capture, to save time before clicking \"Start\" below.";

// Runs on into kHowItWorksEnd: "leave them" is followed there by "displayed on your screen".
inline constexpr char kHowItWorks[] =
    "Once you click \"Start\" below, this window will disappear, and there will be a 7 second "
    "pause before the screen capture happens.  When this window disappears, immediately pull "
    "up any \"pull down\" windows on the application you want to capture and leave them";

// Names the "Start" button by its caption, which the test's row for cmdstart holds as well.
inline constexpr char kHowItWorksEnd[] =
    "displayed on your screen until the Glimmora software pops back up with your picture.  "
    "You can then use all the options with your new screen capture. Click \"Start\" to begin.";

} // namespace MenusTexts
