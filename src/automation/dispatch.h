#pragma once

#include <span>
#include <string>
#include <string_view>

#include "automation/variant.h"

namespace sorvanel {

// An object reached by member name: outside controls, the error messenger, and
// every element when it is placed. Each member access may fail.
class Dispatch {
public:
    virtual ~Dispatch() = default;

    // The name the object's class reports for itself.
    virtual std::string className() = 0;
    // Reads a property; indexed properties take their index in args.
    virtual Variant get(std::string_view member, std::span<const Variant> args = {}) = 0;
    // Writes a property; indexed properties take their index in args.
    virtual void put(std::string_view member, std::span<const Variant> args, const Variant& value) = 0;
    // Calls a method; by-reference arguments may be written back.
    virtual Variant call(std::string_view method, std::span<Variant> args) = 0;

    void put(std::string_view member, const Variant& value) { put(member, {}, value); }
};

// Reads a dotted member path such as "Font.Size", one object at a time.
Variant getPath(Dispatch& object, std::string_view path);
// Writes a dotted member path such as "Font.Size".
void putPath(Dispatch& object, std::string_view path, const Variant& value);

}  // namespace sorvanel
