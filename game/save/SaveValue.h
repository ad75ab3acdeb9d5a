#pragma once
// The values a save record holds: integers, reals, texts, booleans, null, undefined (a
// hole in an array, or a key set to nothing), arrays, plain objects and pictures.
// Values are plain value types: copying one copies it deeply.
//
// - Integers and reals are different kinds: 3 and 3.0 are not the same value.
// - operator== is exact: same kind and same value; reals compare by bit pattern, so a
//   NaN equals the same NaN and −0.0 differs from 0.0.
// - A record is a plain object: text keys in sorted order.
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace save {

struct Undefined {
    bool operator==(const Undefined&) const = default;
};
struct Null {
    bool operator==(const Null&) const = default;
};
// A picture: its encoded bytes, stored as they are.
struct Picture {
    std::vector<uint8_t> bytes;
    bool operator==(const Picture&) const = default;
};

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;
using Record = Object;

class Value {
public:
    enum class Kind { Undefined, Null, Bool, Int, Real, Text, Array, Object, Picture };

    Value() = default;
    Value(Undefined) {}
    Value(Null) : v_(Null{}) {}
    Value(std::nullptr_t) : v_(Null{}) {}
    Value(bool b) : v_(b) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T i) : v_(static_cast<int64_t>(i)) {}
    template <std::floating_point T>
    Value(T d) : v_(static_cast<double>(d)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(save::Array a) : v_(std::move(a)) {}
    Value(save::Object o) : v_(std::move(o)) {}
    Value(save::Picture p) : v_(std::move(p)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isNull() const { return kind() == Kind::Null; }

    // Pointers to the held value, or nullptr when the value is of another kind.
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const int64_t* asInt() const { return std::get_if<int64_t>(&v_); }
    const double* asReal() const { return std::get_if<double>(&v_); }
    const std::string* asText() const { return std::get_if<std::string>(&v_); }
    const save::Array* asArray() const { return std::get_if<save::Array>(&v_); }
    save::Array* asArray() { return std::get_if<save::Array>(&v_); }
    const save::Object* asObject() const { return std::get_if<save::Object>(&v_); }
    save::Object* asObject() { return std::get_if<save::Object>(&v_); }
    const save::Picture* asPicture() const { return std::get_if<save::Picture>(&v_); }

    bool operator==(const Value& o) const;

    // One line for the debug log (JSON-like; pictures show their size).
    std::string debugString() const;

private:
    std::variant<Undefined, Null, bool, int64_t, double, std::string, save::Array, save::Object, save::Picture> v_;
};

const char* kindName(Value::Kind k);

}  // namespace save
