#pragma once

// What the page does for a panel: each call goes to the screen object the page registered
// for the panel's number (page.js), which draws, runs the timers, dispatches the element's
// events and answers for the host. Texts are UTF-8.
extern "C" {

// --- The screen ---
void page_invalidate(int panel, int left, int top, int right, int bottom);
void page_start_timer(int panel, int timer, int interval);
void page_stop_timer(int panel, int timer);
void page_resized(int panel, int width, int height);
void page_refresh_wanted(int panel);
// The background (back colour, picture, persistent strokes) is to be composed anew.
void page_background_changed(int panel);
void page_stroked(int panel, int box, int x1, int y1, int x2, int y2, int color, int persistent);
// Drawn element index (in drawing order) lies here now, and looks so.
void page_drawn(int panel, int index, int left, int top, int right, int bottom, int shown, int artwork,
                const char* text, const char* font, int fontPixels, int bold, int align, int foreColor, int backColor,
                int transparent);
// The header bar (0), the heading (1) or the footer key bar (2) lies here, shown or not.
void page_placed(int panel, int which, int left, int top, int right, int bottom, int visible);
void page_heading(int panel, const char* text, const char* font, int fontPixels, int bold, int align, int rightToLeft);
// Footer key 1 to 11 in the bar's pixels: its face, the inside its picture or number takes,
// whether it is there and held, and the picture it shows ("": its number).
void page_key(int panel, int key, int left, int top, int right, int bottom, int insideLeft, int insideTop,
              int insideRight, int insideBottom, int visible, int held, const char* picture);

// --- The host ---
// The kind of a host parameter's value between the page and the panel.
enum PageValueKind : int {
    PageHostFailed = -1,  // its text the reason
    PageEmpty = 0,
    PageNull = 1,
    PageBoolean = 2,
    PageLong = 3,
    PageDouble = 4,
    PageText = 5,
};

// A host parameter: its kind (PageValueKind), its number, and its text in memory the caller frees.
int page_get_parameter(int panel, const char* name, double* number, char** text);
// Stores one: kind as above (Empty for a value of another kind); 0, or -1 where the host failed.
int page_set_parameter(int panel, const char* name, int kind, double number, const char* text);
void page_execute_function(int panel, int number);
// A report of the error messenger, and the one line it is written as where the page logs it.
void page_report(int panel, double number, const char* description, const char* source, const char* procedure,
                 int first, const char* line);
void page_message_box(int panel, const char* text);
// What the panel could not show as asked, and a report no messenger took.
void page_warning(int panel, const char* text);
void page_last_resort(int panel, const char* line);
// Whether the page has decoded the picture in that file of the tree.
int page_picture_decoded(int panel, const char* fileName);
}
