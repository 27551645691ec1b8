// The fixed texts of the Read Me, About and More Software windows.
#pragma once

namespace InfoTexts {

// Read Me, one entry per line of the memo.
inline constexpr const char *kReadMeLines[] = {
    "",
    "This powerful software will capture or print any screen image, whether you are on",
    "your desktop, or on the internet.  You can also save the screen image in",
    "a graphic format, including the popular \"jpeg\" format.  You can even",
    "save part of the image by simply drawing a rectangle around the image you",
    "would like to save or print.  Other neat features include printing the",
    "screen image, saving images in a graphic format, converting any screen",
    "image/picture into jpeg pictures, embedding text messages directly into saved",
    "images, and passing the images into PC Paintbrush so you can modify, edit, or",
    "change the screen image.  You can also change the jpeg compression level if",
    "you choose.  You may want to choose the default which is already chosen, but",
    "you can alter the compression level to make the saved image smaller or larger",
    "in size.  If the screen item contains text, you may want to use a lower",
    "compression level, as text needs to have a higher quality to make it more",
    "readable in the picture.",
    "",
    "*** This new version of Glimmora allows you to capture \"pull down\"",
    "menus if necessary. Since \"pull down\" menus disappear whenever you click",
    "a different button, the new \"Capture pull down menus\" button will pause for",
    "several seconds before capturing the screen.  This allows you to quickly",
    "click and show any pull down menus before the screen capture happens!",
};

// About.
// %1: the program's version.
inline constexpr char kCopyright[] = "Glimmora Version %1  Copyright (c) 2026 Brambleway Softworks";

// First of three parts of the disclaimer, which captions_test.cpp looks for in Label2, Label3 and
// Label4 of frmdisc. The sentence is cut in the middle: this part stops at "damages due" and
// kDisclaimer2 goes on with "to loss of data", so neither reads properly without the other.
inline constexpr char kDisclaimer1[] =
    "No warranties express or implied. Brambleway and its developers are not liable for "
    "any special, incidental, consequential, indirect or similar damages due";

// Starts in lower case because it continues the sentence of kDisclaimer1. The test's row for
// Label3 holds the opening words "to loss of data, loss of", so moving the break between the two
// parts means changing that row as well.
inline constexpr char kDisclaimer2[] =
    "to loss of data, loss of profits, business interruption, or any other reason.  The sole "
    "remedy shall be limited to refund of the purchase price.";

// A full sentence of its own, unlike the two parts before it, so it can be reworded without
// touching them; only its opening words are held by the test, in the row for Label4.
inline constexpr char kDisclaimer3[] =
    "By using this software, you are agreeing to these terms.  If these terms are not "
    "agreeable, do not use this software.";

// More Software.
inline constexpr char kCatalogueIntro[] =
    "The programs listed below are free to download and try!  Just click any of the "
    "\"Download Here\" buttons to get the program you want.  If a download does not start, "
    "visit the Brambleway Softworks web site at www.example.com for all our programs.";

// One program on offer. Both members point to string literals, which live as long as the process,
// so nothing is copied or freed and the whole table can be constexpr. An entry's place in the
// table matters as much as its contents: Recipe Box has index 2, and a new entry put above it
// would make that 3, so the download addresses would have to move along with it.
struct CatalogueEntry {
    // The caption test expects these titles, letter for letter, on labels of Frmdownld, so a
    // renamed program needs its row there changed too.
    const char *title;
    // Several lines in one string, parted by \n: a summary, then features that each start with "-
    // ", then the price. The last line has no \n after it, so no empty line follows the price.
    const char *description;
};

// Top to bottom; each entry's download address is string resource kDownloadFirst + index.
inline constexpr CatalogueEntry kCatalogue[] = {
    {"Home Budget",
     "Know where every dollar of your household goes.\n"
     "- Enter income and bills in seconds\n"
     "- Sort spending into categories of your own\n"
     "- Reminders before a bill is due: no more late fees\n"
     "- Monthly and yearly summaries with clear charts\n"
     "- Prints cheque registers and budget sheets\n"
     "Price: $24.95 (try it free for 30 days)"},
    {"Label Printer",
     "Address labels, folder labels and name badges.\n"
     "- Works with the common label sheets\n"
     "- Takes names and addresses from your address book\n"
     "- Add pictures, borders and your own fonts\n"
     "Price: $14.95"},
    {"Recipe Box",
     "All your family's favourite recipes in one place.\n"
     "- Find a recipe by name, by ingredient or by meal\n"
     "- Scales a recipe to the number of servings you need\n"
     "- Builds a shopping list from the week's recipes\n"
     "- Prints recipe cards in three sizes\n"
     "- Comes with 250 recipes to get you started\n"
     "Price: $19.95 (try it free for 30 days)"},
    {"Photo Album Maker",
     "Turn your pictures into albums to show and print.\n"
     "- Drag pictures onto the pages and add captions\n"
     "- Dozens of page styles, frames and backgrounds\n"
     "- Plays your album as a slide show with music\n"
     "- Saves albums to send to friends and family\n"
     "- Reads jpeg and bitmap pictures\n"
     "Price: $29.95 (try it free for 30 days)"},
    {"Typing Tutor Deluxe",
     "Learn to type quickly and accurately at your pace.\n"
     "- Step by step lessons from the home row to full speed\n"
     "- Games that make practice fun for the whole family\n"
     "- Tracks the speed and accuracy of each user\n"
     "- Certificates to print as goals are reached\n"
     "- Lessons for the number pad as well\n"
     "Price: $19.95"},
};

} // namespace InfoTexts
