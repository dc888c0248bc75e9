// Typed facade over matplotlib's pyplot and the figure-naming rule every drawing shares.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

namespace rv {

class Pyplot {
public:
    Pyplot() : plt_(py::module_::import("matplotlib.pyplot")) {}

    template <typename... Args>
    py::object figure(Args&&... args) const { return plt_.attr("figure")(std::forward<Args>(args)...); }
    void close(py::handle what) const { plt_.attr("close")(what); }
    void close_all() const { plt_.attr("close")(py::str("all")); }
    // Looked up on each call so a caller can replace pyplot.show.
    void show() const { plt_.attr("show")(); }
    bool is_open(const std::string& label) const;
    // plt.subplots() without arguments: (figure, axes), the figure numbered by pyplot.
    py::tuple subplots() const { return plt_.attr("subplots")(); }
    // plt.rc(group, **settings): process-wide defaults.
    template <typename... Kw>
    void rc(const char* group, Kw&&... settings) const { plt_.attr("rc")(group, std::forward<Kw>(settings)...); }
    void style_use(const char* style) const { plt_.attr("style").attr("use")(style); }

    const py::module_& module() const { return plt_; }

private:
    py::module_ plt_;
};

// The text of a figure-name prefix given by a caller: `prefix + str(n)` takes text only (TypeError
// otherwise), and text that cannot be encoded raises the interpreter's UnicodeEncodeError.
std::string figure_prefix(py::handle prefix);

// prefix + a number drawn with random.randint(1, 100) (looked up per call) that names no open
// figure; after a bounded number of draws, or when all 100 are open, the first free number above 100.
std::string fresh_figure_name(const std::string& prefix);

}  // namespace rv
