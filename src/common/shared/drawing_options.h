// The drawing options every drawing function resolves: the module's defaults, the drawing
// function's own defaults, and the caller's keywords, which win whenever they are present. A
// drawing states its options as data: a table of its own defaults and a table of the options it
// reads at its start, in reading order, each with the member of its options record that keeps it.
#pragma once

#include "common/py/interp.h"

#include <pybind11/pybind11.h>

#include <array>
#include <span>
#include <string>
#include <vector>

namespace py = pybind11;

namespace rv {

// A default value as data; each call makes a new Python object of it (lists and dicts are new).
struct OptionValue {
    enum Kind { Text, Int, Real, Flag, EmptyList, EmptyDict, IntList } kind;
    const char* text = nullptr;
    long long integer = 0;  // the value of Int, Flag and every item of IntList
    double real = 0.0;
    int count = 0;          // the items of IntList

    py::object make() const;
};

constexpr OptionValue text_value(const char* t) { return {OptionValue::Text, t}; }
constexpr OptionValue int_value(long long i) { return {OptionValue::Int, nullptr, i}; }
constexpr OptionValue real_value(double r) { return {OptionValue::Real, nullptr, 0, r}; }
constexpr OptionValue flag_value(bool b) { return {OptionValue::Flag, nullptr, b ? 1 : 0}; }
constexpr OptionValue empty_list() { return {OptionValue::EmptyList}; }
constexpr OptionValue empty_dict() { return {OptionValue::EmptyDict}; }
// [value, value, ...], `count` items
constexpr OptionValue int_list(int count, long long value) { return {OptionValue::IntList, nullptr, value, 0.0, count}; }

struct OptionDefault {
    const char* name;
    OptionValue value;
};

// One option a drawing reads at its start, and where its value goes.
template <class Record>
struct OptionField {
    const char* name;
    py::object Record::*field;
};

// The names of a drawing's option tables, for the set of every name any drawing reads.
template <class Record, std::size_t N>
void add_names(std::vector<std::string>& names, const std::array<OptionField<Record>, N>& table) {
    for (const auto& row : table) names.emplace_back(row.name);
}
inline void add_names(std::vector<std::string>& names, std::span<const OptionDefault> table) {
    for (const auto& row : table) names.emplace_back(row.name);
}

// The drawing function the user called, while it runs: a front end (DrawModeShape, DrawRotations ...)
// hands its keywords on to the drawing it stands for, and what that drawing says about them is said
// in the front end's name, once per user call however often the drawing runs (once per mode, say).
// A front end opens one at its start; only the outermost on the thread counts, and a drawing called
// directly speaks in its own name. Plain C++ state of the running call, per thread: nothing of it
// outlives the call.
class UserCall {
public:
    // What a drawing may say once per user call.
    enum Notice : unsigned { UnknownOption = 1u, LeftOut = 2u, AnnotateSwitchUnread = 4u, NothingToDraw = 8u };

    explicit UserCall(const char* name);
    ~UserCall();
    UserCall(const UserCall&) = delete;
    UserCall& operator=(const UserCall&) = delete;

    // The name of the function the user called, or `fallback` outside any.
    static const char* name(const char* fallback);
    // True the first time `notice` is asked for in this user call (always outside any).
    static bool first(Notice notice);

private:
    bool outermost_;
};

// One drawing function's options. getKWargsDefaultsModelView and setKWarg are taken from the
// module when the drawing starts, so a caller who replaces them is heard. `reader` names the
// drawing in the warning about a keyword that no drawing of the module reads.
class DrawingOptions {
public:
    DrawingOptions(const char* reader, py::object kwargs)
        : DrawingOptions(reader, std::move(kwargs), sibling("getKWargsDefaultsModelView"), sibling("setKWarg")) {}
    // The same with the two functions already taken from the module, for a drawing that reaches
    // all its siblings first.
    DrawingOptions(const char* reader, py::object kwargs, py::handle getKWargsDefaultsModelView, py::object setKWarg)
        : kwargs_(std::move(kwargs)),
          defaults_(py::reinterpret_borrow<py::object>(getKWargsDefaultsModelView)()),
          setKWarg_(std::move(setKWarg)) {
        warn_unknown(reader, kwargs_);
    }

    // The drawing function's own defaults or extra keys, written into its copy in table order.
    void set_defaults(std::span<const OptionDefault> table) const {
        for (const auto& row : table) set_default(row.name, row.value.make());
    }
    void set_default(const char* name, py::handle value) const { defaults_[name] = value; }

    // Every option of the table through the module's setKWarg, in table order, into the record.
    template <class Record, std::size_t N>
    void read(Record& record, const std::array<OptionField<Record>, N>& table) const {
        for (const auto& row : table) record.*(row.field) = (*this)[row.name];
    }

    // The option's value through the module's setKWarg: the caller's, else the default, else KeyError.
    py::object operator[](const char* name) const { return setKWarg_(name, kwargs_, defaults_); }

    const py::object& defaults() const { return defaults_; }

private:
    // A UserWarning, once per user call and in the name of the function the user called, when a
    // keyword names no option that any drawing of the module reads, with the closest name it may
    // have meant. Unknown names are otherwise ignored.
    static void warn_unknown(const char* reader, const py::object& kwargs);

    py::object kwargs_;
    py::object defaults_;
    py::object setKWarg_;
};

}  // namespace rv
