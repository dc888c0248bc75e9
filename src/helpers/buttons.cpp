// Notebook buttons whose click handler is an expression the user writes as text. The text is
// evaluated once, when the button is made, against the module's namespace: that is their job.
#include "common/deps/display.h"
#include "common/deps/widgets.h"
#include "common/py/interp.h"
#include "common/py/pyops.h"
#include "helpers/helpers.h"

using namespace pybind11::literals;

namespace rv::helpers {

namespace {

struct Notebook {
    Widgets widgets;
    // Looked up per call so a caller (or a test) can replace IPython's display.
    py::object display = display_function();
};

// The value of Command becomes the click handler, registered unchecked.
void attach_handler(const Notebook& w, py::handle buttonFD, py::handle buttonTXT,
                    py::handle Command) {
    py::dict locals;
    locals["Command"] = Command;
    locals["buttonFD"] = buttonFD;
    locals["buttonTXT"] = buttonTXT;
    locals["display"] = w.display;
    locals["widgets"] = w.widgets.as_object();
    py::object handler = builtins().eval(Command, ns(), locals);
    buttonFD.attr("on_click")(handler);
}

}  // namespace

py::object makeCommandButton(Arguments& c) {
    auto [buttonTXT, Command] = c.args<2>();
    Notebook w;
    py::object buttonFD = w.widgets.Button("description"_a = buttonTXT);
    attach_handler(w, buttonFD, buttonTXT, Command);
    callers_code(w.display)(buttonFD);
    return py::none();
}

py::object makeCommandButtonWithLabel(Arguments& c) {
    auto [buttonTXT, Command] = c.args<2>();
    Notebook w;
    py::object buttonFD = w.widgets.Button("description"_a = "GO");
    attach_handler(w, buttonFD, buttonTXT, Command);

    // Styling through the widgets' style and layout, where ipywidgets applies it.
    py::dict labelStyle, labelLayout, boxLayout;
    labelStyle["font_size"] = "20px";
    labelStyle["text_color"] = "#ff0000";
    labelLayout["border"] = "3px solid red";
    boxLayout["flex_flow"] = "row wrap";
    py::object label = w.widgets.Label("value"_a = buttonTXT + py::str(": "),
                                       "style"_a = labelStyle, "layout"_a = labelLayout);
    py::object box =
        w.widgets.HBox("children"_a = pyops::list_of(label, buttonFD), "layout"_a = boxLayout);
    callers_code(w.display)(box);
    return py::none();
}

}  // namespace rv::helpers
