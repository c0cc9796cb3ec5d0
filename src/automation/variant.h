#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace sorvanel {

class Dispatch;
using Object = std::shared_ptr<Dispatch>;

struct Empty {
    bool operator==(const Empty&) const = default;
};
struct Null {
    bool operator==(const Null&) const = default;
};
// A truth value; as a number, true is -1 and false is 0.
struct Boolean {
    bool value = false;
    bool operator==(const Boolean&) const = default;
};

// An automation value: what host parameters, dispatch members and arguments carry.
class Variant {
public:
    enum class Type { Empty, Null, Boolean, Byte, Integer, Long, Single, Double, Text, Reference };

    Variant() = default;
    Variant(Empty) {}
    Variant(Null v) : value_(v) {}
    Variant(Boolean v) : value_(v) {}
    Variant(bool v) : value_(Boolean{v}) {}
    Variant(std::uint8_t v) : value_(v) {}
    Variant(std::int16_t v) : value_(v) {}
    Variant(std::int32_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(Object v) : value_(std::move(v)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }

    template <class T> bool holds() const { return std::holds_alternative<T>(value_); }
    template <class T> const T& as() const { return std::get<T>(value_); }

    bool operator==(const Variant&) const = default;

private:
    std::variant<Empty, Null, Boolean, std::uint8_t, std::int16_t, std::int32_t, float, double,
                 std::string, Object>
        value_;
};

// The automation name of a value's type, as "Integer" or "Text".
const char* typeName(Variant::Type type);

}  // namespace sorvanel
