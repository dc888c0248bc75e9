// The drawing options every drawing function resolves: the module's defaults, the drawing
// function's own defaults, and the caller's keywords, which win whenever they are present. A
// drawing states its options as data: a table of its own defaults, and its options record, which
// names each option it reads once, in reading order (RV_OPTIONS, below).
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
    int count = 0;  // the items of IntList

    py::object make() const;
};

constexpr OptionValue text_value(const char* t) { return {OptionValue::Text, t}; }
constexpr OptionValue int_value(long long i) { return {OptionValue::Int, nullptr, i}; }
constexpr OptionValue real_value(double r) { return {OptionValue::Real, nullptr, 0, r}; }
constexpr OptionValue flag_value(bool b) { return {OptionValue::Flag, nullptr, b ? 1 : 0}; }
constexpr OptionValue empty_list() { return {OptionValue::EmptyList}; }
constexpr OptionValue empty_dict() { return {OptionValue::EmptyDict}; }
// [value, value, ...], `count` items
constexpr OptionValue int_list(int count, long long value) {
    return {OptionValue::IntList, nullptr, value, 0.0, count};
}

struct OptionDefault {
    const char* name;
    OptionValue value;
};

// One option a drawing reads, and the member of its options record that keeps it. A drawing reads
// its options at its start, in order (DrawingOptions::read), except the late ones, which it reads
// each at its own moment (DrawingOptions::read_late).
template <class Record>
struct OptionField {
    const char* name;
    py::object Record::* field;
    bool late;
};

// The names of the options the drawings read, as their declarations give them. Each declaration
// adds its names while the module's code is loaded, before the exec step takes them all (`all`)
// for the warning about a keyword that no drawing reads.
class OptionNames {
public:
    template <class Record, std::size_t N>
    explicit OptionNames(const std::array<OptionField<Record>, N>& fields) {
        for (const auto& row : fields) add(row.name);
    }
    explicit OptionNames(std::span<const OptionDefault> table) {
        for (const auto& row : table) add(row.name);
    }
    explicit OptionNames(const char* name) { add(name); }

    // Every name declared, sorted, once each.
    static std::vector<std::string> all();

private:
    static void add(const char* name);
};

// A drawing names each option it reads once, in a list in reading order: `read(name)` for an
// option read at its start, `late(name)` for one read at the drawing's own moment. Its options
// record declares them all with RV_OPTIONS:
//
//     #define RV_FIBER_SECTION_OPTIONS(read, late) read(FigAx) read(DPI) read(showFig)
//     struct FiberSectionOptions {
//         RV_OPTIONS(FiberSectionOptions, RV_FIBER_SECTION_OPTIONS)
//     };
//
// which gives the record one py::object member per option and `fields()`, each option's name and
// member in the list's order, and adds the names to those the unknown-option warning knows.
// Drawings that share one record and read it in different orders join tables of parts of its
// list (RV_OPTION_FIELDS).
// clang-format off
#define RV_OPTION_MEMBER(name) py::object name;
#define RV_OPTION_COUNT(name) +1
#define RV_OPTION_FIELD(name) ::rv::OptionField<RvRecord>{#name, &RvRecord::name, false},
#define RV_LATE_OPTION_FIELD(name) ::rv::OptionField<RvRecord>{#name, &RvRecord::name, true},
#define RV_OPTION_TABLE(Record, list) \
    std::array<::rv::OptionField<Record>, 0 list(RV_OPTION_COUNT, RV_OPTION_COUNT)>
// The table of `list`, Record's list or a part of it, in its order.
#define RV_OPTION_FIELDS(Record, list)                                                       \
    ([] {                                                                                    \
        using RvRecord = Record;                                                             \
        return RV_OPTION_TABLE(Record, list){{list(RV_OPTION_FIELD, RV_LATE_OPTION_FIELD)}}; \
    }())
#define RV_OPTIONS(Record, list)                                                     \
    list(RV_OPTION_MEMBER, RV_OPTION_MEMBER)                                         \
    static constexpr RV_OPTION_TABLE(Record, list) fields() {                        \
        return RV_OPTION_FIELDS(Record, list);                                       \
    }                                                                                \
    static inline const ::rv::OptionNames declaredNames{fields()};
// clang-format on

// A record's list as a table: each option's name and member, in order.
template <class Record>
inline constexpr auto kOptionFields = Record::fields();

// The name the record's list gives `field`, for a message about its option (none for a member the
// list does not name).
template <class Record>
constexpr const char* option_name(py::object Record::* field) {
    for (const auto& row : kOptionFields<Record>)
        if (row.field == field) return row.name;
    return nullptr;
}

// Whether the record's list names `field` late(...).
template <class Record>
constexpr bool is_late_option(py::object Record::* field) {
    for (const auto& row : kOptionFields<Record>)
        if (row.field == field) return row.late;
    return false;
}

// The front end the user called, while it runs: a front end (DrawModeShape, DrawRotations ...)
// hands its keywords on to the drawing it stands for, and what that drawing says about them is said
// in the front end's name, once per call of the front end however often the drawing runs (once per
// mode, say). A front end opens one at its start; only the outermost on the thread counts, and a
// drawing called directly speaks in its own name. Plain C++ state, per thread: nothing of it
// outlives the front end's call.
class FrontEnd {
public:
    // What a drawing may say once per call of the front end.
    enum Notice : unsigned {
        UnknownOption = 1u,
        LeftOut = 2u,
        AnnotateSwitchUnread = 4u,
        NothingToDraw = 8u
    };

    explicit FrontEnd(const char* name);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // The name of the function the user called, or `fallback` outside any.
    static const char* name(const char* fallback);
    // True the first time `notice` is asked for in this front end's call (always outside any).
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
        : DrawingOptions(reader, std::move(kwargs), sibling("getKWargsDefaultsModelView"),
                         sibling("setKWarg")) {}
    // The same with the two functions already taken from the module, for a drawing that reaches
    // all its siblings first.
    DrawingOptions(const char* reader, py::object kwargs, py::handle getKWargsDefaultsModelView,
                   py::object setKWarg)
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

    // The options the record's drawing reads at its start, through the module's setKWarg, in the
    // record's order.
    template <class Record>
    void read(Record& record) const {
        read(record, kOptionFields<Record>);
    }
    // The same in the order of `table`, for a record that drawings read in different orders.
    template <class Record, std::size_t N>
    void read(Record& record, const std::array<OptionField<Record>, N>& table) const {
        for (const auto& row : table)
            if (!row.late) record.*(row.field) = (*this)[row.name];
    }
    // One late option of the record, at the drawing's own moment: read_late<&O::ViewAngle>(o).
    template <auto field, class Record>
    void read_late(Record& record) const {
        static_assert(is_late_option<Record>(field),
                      "read_late reads an option that its record's list names late(...)");
        record.*field = (*this)[option_name<Record>(field)];
    }

    const py::object& defaults() const { return defaults_; }

private:
    // The option's value through the module's setKWarg: the caller's, else the default, else
    // KeyError.
    py::object operator[](const char* name) const { return setKWarg_(name, kwargs_, defaults_); }

    // A UserWarning, once per `FrontEnd` and in its name, when a keyword names no option that any
    // drawing of the module reads, with the closest name it may have meant. Unknown names are
    // otherwise ignored.
    static void warn_unknown(const char* reader, const py::object& kwargs);

    py::object kwargs_;
    py::object defaults_;
    py::object setKWarg_;
};

}  // namespace rv
