/*
 * Walks a list copied at construction, so connections made or dropped later do not disturb a
 * client in the middle of it. The Copy policy pairs one added reference with one release for each
 * held item, and the items handed out carry references of their own. The position stays between 0
 * and the number of items.
 */
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <vector>

#include "win32/com/object.h"

namespace sorvanel::win32 {

// A snapshot enumerator; Copy::copy adds the reference the caller receives,
// Copy::destroy drops the one the snapshot holds.
template <class Enum, class Item, class Copy>
class Enumerator final : public com::Object<Enumerator<Enum, Item, Copy>, Enum> {
public:
    static const auto& interfaces() {
        static constexpr com::InterfaceEntry table[] = {com::expose<Enumerator, Enum>()};
        return table;
    }

    explicit Enumerator(const std::vector<Item>& items, std::size_t position = 0) : position_(position) {
        for (const Item& item : items) {
            // Copy::copy adds the reference once; push_back then copies the plain value without
            // counting, so the snapshot owns exactly one reference per item.
            Item held;
            Copy::copy(held, item);
            items_.push_back(held);
        }
    }
    ~Enumerator() override {
        for (Item& item : items_) Copy::destroy(item);
    }

    // Only a caller asking for at most one item may leave fetched out, as S_OK or S_FALSE then
    // tells the count. With three items and position 2, Next(2) hands out one, sets fetched to 1
    // and returns S_FALSE.
    STDMETHODIMP Next(ULONG count, Item* out, ULONG* fetched) override {
        if (out == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
        ULONG n = 0;
        for (; n < count && position_ < items_.size(); ++n, ++position_) Copy::copy(out[n], items_[position_]);
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        // Comparing with what is left, instead of adding first, keeps a huge count from
        // overflowing or passing the end.
        const std::size_t left = items_.size() - position_;
        position_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        position_ = 0;
        return S_OK;
    }
    // The clone takes its own references and starts at the current position, then moves
    // independently.
    STDMETHODIMP Clone(Enum** out) override {
        if (out == nullptr) return E_POINTER;
        *out = Enumerator::create(items_, position_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::vector<Item> items_;
    std::size_t position_;
};

struct CopyConnectionPoint {
    static void copy(IConnectionPoint*& to, IConnectionPoint* from) {
        to = from;
        if (to) to->AddRef();
    }
    static void destroy(IConnectionPoint*& p) {
        if (p) p->Release();
    }
};

// The cookie is copied along with the sink; only the sink is counted.
struct CopyConnection {
    static void copy(CONNECTDATA& to, const CONNECTDATA& from) {
        to = from;
        if (to.pUnk) to.pUnk->AddRef();
    }
    static void destroy(CONNECTDATA& c) {
        if (c.pUnk) c.pUnk->Release();
    }
};

using ConnectionPointEnumerator = Enumerator<IEnumConnectionPoints, IConnectionPoint*, CopyConnectionPoint>;
using ConnectionEnumerator = Enumerator<IEnumConnections, CONNECTDATA, CopyConnection>;

}  // namespace sorvanel::win32
