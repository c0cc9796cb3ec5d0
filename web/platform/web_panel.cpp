/*
 * Connects one panel's procedures to the page that shows it. Starts, timer ticks and footer
 * pointers come in from the page and reach the panel's procedures through run, which does nothing
 * before start or once the panel is let go. What the scene changes goes out as page_ calls that
 * carry the panel's number. Footer pointers pass through holds_, whose callbacks redraw the key,
 * run its procedure and hand a tap to the host. Key pictures and the heading's text are looked up
 * through the host and kept until what they depend on changes.
 */
#include "web/platform/web_panel.h"

#include "hosts/heading.h"
#include "hosts/language_table.h"
#include "panel/panel_call.h"
#include "web/platform/page.h"

namespace sorvanel::web {
namespace {

// The numbers are those page_placed takes. Any kind but the first two gives 2, the footer bar, so
// no element other than these three may be passed.
int outsideIndex(ElementKind kind) {
    switch (kind) {
    case ElementKind::HeaderBar: return 0;
    case ElementKind::LanguageLabel: return 1;
    default: return 2;
    }
}

}  // namespace

// Only start makes the panel; until then run returns at once. The callbacks set here capture this,
// so the object has to stay at its address while they can be called.
WebPanel::WebPanel(int id, const PageSetup& setup)
    : id_(id), platform_(id, setup), module_(platform_),
      scene_(*this, WebPlatform::TwipsPerPixel, WebPlatform::TwipsPerPixel) {
    holds_.down = [this](int key) {
        showKey(key);
        auto index = static_cast<std::int16_t>(key);
        run([&] { panel_->Fußzeile_TasteMouseDown(index); });
    };
    holds_.up = [this](int key, bool tapped) {
        showKey(key);
        auto index = static_cast<std::int16_t>(key);
        // The panel's own procedure runs before the host's function and may itself let the panel
        // go, which is why letGo_ is tested only after it.
        run([&] { panel_->Fußzeile_TasteMouseUP(index); });
        // The bar is the host's: its tap goes to the host's ExecuteFunction, a failure to no messenger.
        if (tapped && !letGo_)
            executeTappedKey(
                footer(), key, [this] { return platform_.createHostService().get(); },
                [this](const std::string& line) { platform_.lastResort(line); });
    };
}

WebPanel::~WebPanel() {
    // Called directly, because run would skip it for a panel that was let go. Without a start
    // there is no panel to terminate.
    if (panel_) panel_->UserControl_Terminate();
    // Stopped after the terminate procedure, so that a timer it might start does not go on ticking
    // for a panel that is gone.
    scene_.stopTimers();
}

template <class F> void WebPanel::run(F&& procedure) {
    if (letGo_ || !panel_) return;
    // Both guards last until the procedure has ended, even by an exception. The background is set
    // first and so outlives the call guard, as locals are destroyed in reverse order.
    const PanelBackground::Of background(&platform_.background(), scene_.surface());
    const PanelCall call(module_, letGo_);
    scene_.run(procedure);
}

void WebPanel::start() {
    const PixelSize size = scene_.size();
    page_resized(id_, size.width, size.height);
    page_background_changed(id_);
    // Assigned before the first run, which would otherwise find no panel and leave out the
    // initialisation.
    panel_ = std::make_unique<Sorvanel>(module_, scene_.elements());
    run([&] { panel_->UserControl_Initialize(); });
    // Let go during its start-up, it goes without showing itself.
    if (letGo_) return;
    // Heading and keys are sent after the initialisation, so that the page gets the state it left.
    showHeading();
    for (int key = 1; key <= FooterKeyCount; ++key) showKey(key);
    // The timers run from here on, as on every screen.
    scene_.startTimers();
    run([&] { panel_->UserControl_Show(); });
}

void WebPanel::tick(int timer) {
    // The way back from the slot number that startTimer sent: 0 is the first of PanelTimers, any
    // other number the second, so no value reads outside the table.
    const ElementName name = PanelTimers[timer == 0 ? 0 : 1];
    // A tick can still arrive from the page after its timer was stopped; the scene decides whether
    // it counts.
    if (!panel_ || !scene_.ticks(name)) return;
    run([&] { PanelScene::tickProcedure(*panel_, name); });
}

std::string WebPanel::backgroundPicture() const {
    const PictureRef& picture = scene_.picture();
    return picture ? picture->fileName() : std::string();
}

// --- The footer's pointers ---

PixelRect WebPanel::footerRect() const { return scene_.rectOf({ElementName::Fußzeile}); }

// Only the bar's width and height are used, so x and y count from the bar's own corner, not from
// the panel's.
int WebPanel::keyAt(int x, int y) const {
    const PixelRect bar = footerRect();
    return footerKeyAt(footer(), bar.width(), bar.height(), x, y);
}

bool WebPanel::pointerDown(int pointer, int x, int y) { return holds_.press(pointer, keyAt(x, y)); }
// The key under the pointer is found anew at release, so that a pointer lifted elsewhere can be
// told from a tap.
void WebPanel::pointerUp(int pointer, int x, int y) { holds_.release(pointer, keyAt(x, y)); }
void WebPanel::pointerCancel(int pointer) { holds_.cancel(pointer); }

// --- The host's controls ---

std::string WebPanel::keyPictureOf(int key, const PixelRect& inside) {
    const auto k = static_cast<std::size_t>(key);
    // The name and the size of the key's inside together form the cache key, for example "a.bmp"
    // and 40x30 on two lines. The size belongs to it because it bounds which pictures are
    // accepted.
    const std::string& name = footer().keyPicture(key);
    // Looked up again only for another picture or another size of its key.
    const std::string asked = name + '\n' + std::to_string(inside.width()) + 'x' + std::to_string(inside.height());
    if (asked == keyPictureNames_[k]) return keyPictures_[k];
    // Noted before the lookup, so that a failed one is remembered too and the host is not asked
    // again each time the key is redrawn.
    keyPictureNames_[k] = asked;
    // Cleared first, so that a lookup that fails or is refused leaves no picture of the former
    // name behind.
    keyPictures_[k].clear();
    if (name.empty()) return {};
    try {
        // A picture that cannot be had, or claims more than its key can show, leaves the key
        // showing its number.
        const std::string file = platform_.createHostService()->ResolveFileName(name);
        if (platform_.showable(file, keyPictureBound(inside)))
            keyPictures_[k] = file;
    } catch (const std::exception&) {
    }
    return keyPictures_[k];
}

void WebPanel::showKey(int key) {
    const PixelRect bar = footerRect();
    const PixelRect face = footerKeyRect(bar.width(), bar.height(), key);
    const PixelRect inside = footerKeyInside(face);
    // The picture's name is a temporary string that lives only until page_key returns.
    page_key(id_, key, face.left, face.top, face.right, face.bottom, inside.left, inside.top, inside.right,
             inside.bottom, footer().keyVisible(key), holds_.held(key), keyPictureOf(key, inside).c_str());
}

void WebPanel::showHeading() {
    const ElementModel& m = scene_.model({ElementName::Überschrift});
    const std::string index = headingIndex(m);
    // The separate flag is needed because an index could equal the initial headingIndex_ before
    // anything was looked up. Font and alignment are no part of the test: they are read afresh
    // below, so changing them alone costs no table lookup.
    if (!headingLooked_ || index != headingIndex_) {
        headingLooked_ = true;
        headingIndex_ = index;
        const TableFinder find = [this](const std::string& tableName) {
            return findTable(*platform_.createHostService(), tableName);
        };
        const Warn warn = [this](const std::string& text) { platform_.warning(text); };
        headingText_ = headingText(m, platform_.language(), find, warn);
    }
    const HeadingFont font = headingFont(m);
    const HeadingLayout layout = headingLayout(m.alignment());
    page_heading(id_, headingText_.c_str(), font.family.c_str(), fontPixels(font.points, WebPlatform::TwipsPerPixel),
                 font.bold, static_cast<int>(layout.align), layout.rightToLeft);
}

// --- What the scene asks of the screen ---

void WebPanel::invalidate(const PixelRect& r) { page_invalidate(id_, r.left, r.top, r.right, r.bottom); }

void WebPanel::startTimer(ElementName timer, std::int32_t interval) { page_start_timer(id_, timerSlot(timer), interval); }

void WebPanel::stopTimer(ElementName timer) { page_stop_timer(id_, timerSlot(timer)); }

void WebPanel::outsideChanged(const ElementModel& element, Member, int index) {
    // The index is checked because showKey computes a place and reads the cache by it; a change of
    // the bar with another index redraws no key.
    if (element.kind() == ElementKind::FooterBar && index >= 1 && index <= FooterKeyCount) showKey(index);
    if (element.kind() == ElementKind::LanguageLabel) showHeading();
}

void WebPanel::outsidePlaced(const ElementModel& element, const PixelRect& r, bool visible) {
    page_placed(id_, outsideIndex(element.kind()), r.left, r.top, r.right, r.bottom, visible);
    // The keys share the bar's width.
    if (element.kind() == ElementKind::FooterBar)
        for (int key = 1; key <= FooterKeyCount; ++key) showKey(key);
}

void WebPanel::drawnChanged(const DrawnElement& d) {
    // The index comes from the element's address, so d must be a reference into scene_.drawn()
    // itself and not a copy; the third element gives 2.
    const auto index = static_cast<int>(&d - scene_.drawn().data());
    const PixelRect& r = d.rect();
    // Text and font are asked only of labels; other elements send an empty text and a default
    // font.
    const FontChoice font = d.isLabel() ? d.font() : FontChoice{};
    page_drawn(id_, index, r.left, r.top, r.right, r.bottom, d.shown(), static_cast<int>(d.picture()),
               d.isLabel() ? d.text().c_str() : "", font.family.c_str(), font.pixels, font.bold,
               static_cast<int>(d.align()), static_cast<int>(d.foreColor()), static_cast<int>(d.backColor()),
               d.transparent());
}

void WebPanel::resized(PixelSize size) { page_resized(id_, size.width, size.height); }

void WebPanel::backgroundChanged() { page_background_changed(id_); }

void WebPanel::stroked(const PixelStroke& s, bool persistent) {
    page_stroked(id_, s.kind == Stroke::Kind::Box, s.x1, s.y1, s.x2, s.y2, static_cast<int>(s.color), persistent);
}

void WebPanel::refreshWanted() { page_refresh_wanted(id_); }

}  // namespace sorvanel::web
