#include "common/shared/drawing_options.h"

#include "common/deps/stdlib.h"
#include "common/py/load_state.h"
#include "common/py/pyops.h"

#include <algorithm>

namespace rv {

py::object OptionValue::make() const {
    switch (kind) {
        case Text:
            return py::str(text);
        case Int:
            return py::int_(integer);
        case Real:
            return py::float_(real);
        case Flag:
            return py::bool_(integer != 0);
        case EmptyList:
            return py::list();
        case EmptyDict:
            return py::dict();
        case IntList: {
            py::list items;
            for (int k = 0; k < count; ++k) items.append(py::int_(integer));
            return items;
        }
    }
    return py::none();
}

namespace {

// The names the declarations gave, in the order the module's code was loaded. Plain C++ data,
// filled before the exec step reads it.
std::vector<const char*>& declared_option_names() {
    static std::vector<const char*> names;
    return names;
}

}  // namespace

void OptionNames::add(const char* name) { declared_option_names().push_back(name); }

std::vector<std::string> OptionNames::all() {
    std::vector<std::string> names(declared_option_names().begin(), declared_option_names().end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

namespace {

// The front end running on this thread: its name and the notices already given.
struct FrontEndState {
    const char* name = nullptr;
    unsigned given = 0;
};
thread_local FrontEndState current;

}  // namespace

FrontEnd::FrontEnd(const char* name) : outermost_(current.name == nullptr) {
    if (outermost_) current = {name, 0};
}

FrontEnd::~FrontEnd() {
    if (outermost_) current = {};
}

const char* FrontEnd::name(const char* fallback) { return current.name ? current.name : fallback; }

bool FrontEnd::first(Notice notice) {
    if (!current.name) return true;
    const bool first = (current.given & notice) == 0;
    current.given |= notice;
    return first;
}

void DrawingOptions::warn_unknown(const char* reader, const py::object& kwargs) {
    const std::vector<std::string>& known = load_state().drawingOptionNames;
    py::list unknown;
    for (py::handle key : pyops::read_items(kwargs)) {
        Py_ssize_t size = 0;
        const char* text =
            PyUnicode_Check(key.ptr()) ? PyUnicode_AsUTF8AndSize(key.ptr(), &size) : nullptr;
        if (!text) PyErr_Clear();  // not a text, or one no option name can be: unknown either way
        else if (std::binary_search(known.begin(), known.end(),
                                    std::string(text, static_cast<std::size_t>(size))))
            continue;
        unknown.append(key);
    }
    if (unknown.empty() || !FrontEnd::first(FrontEnd::UnknownOption)) return;
    py::list names;
    for (const std::string& name : known) names.append(py::str(name));
    // matplotlib's words for the figure and axes to draw into, which a drawing takes as FigAx.
    const py::tuple figure_words = py::make_tuple("ax", "axes", "fig", "figure");
    py::list parts;
    for (py::handle key : unknown) {
        py::object part = py::str("unknown option {!r}").format(key);
        if (PyUnicode_Check(key.ptr()) && pyops::contains(figure_words, key.attr("lower")())) {
            part =
                py::str("{} (to draw into your own axes, give FigAx=[figure, axes])").format(part);
        } else if (py::object match = closest_name(key, names); !match.is_none()) {
            part = py::str("{} (did you mean {!r}?)").format(part, match);
        }
        parts.append(part);
    }
    pyops::warn(PyExc_UserWarning, py::str("{}: {}").format(FrontEnd::name(reader),
                                                            py::str("; ").attr("join")(parts)));
}

}  // namespace rv
