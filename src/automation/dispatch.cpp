#include "automation/dispatch.h"

#include "automation/failure.h"

namespace sorvanel {
namespace {

// The object that holds the last part of a dotted path, kept alive while it is used.
struct Holder {
    Dispatch* object;
    Object keepAlive;
    std::string_view member;
};

Holder holderOf(Dispatch& object, std::string_view path) {
    Holder h{&object, nullptr, path};
    for (auto dot = h.member.find('.'); dot != std::string_view::npos; dot = h.member.find('.')) {
        Variant next = h.object->get(h.member.substr(0, dot));
        if (!next.holds<Object>() || !next.as<Object>()) throw failure(err::ObjectRequired);
        h.keepAlive = next.as<Object>();
        h.object = h.keepAlive.get();
        h.member.remove_prefix(dot + 1);
    }
    return h;
}

}  // namespace

Variant getPath(Dispatch& object, std::string_view path) {
    Holder h = holderOf(object, path);
    return h.object->get(h.member);
}

void putPath(Dispatch& object, std::string_view path, const Variant& value) {
    Holder h = holderOf(object, path);
    h.object->put(h.member, value);
}

}  // namespace sorvanel
