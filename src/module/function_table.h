// The module's whole interface: one row per function, in module order.
#pragma once

#include "common/py/arguments.h"

#include <string>
#include <vector>

namespace rv {

// A default value, made once at load.
struct Default {
    enum Kind { Str, Int, Float, True, False, SharedDict, SharedXYList } kind;
    const char* text = nullptr;
    long long integer = 0;
    double real = 0.0;
};

// Which drawing options a drawing reads, for the type stub: module/gen_stubs.py reads it from the
// row and gives the drawing those options, with their defaults, in place of its **kwargs. At run
// time a drawing reads its options through its options record (common/shared/drawing_options.h),
// and nothing reads this.
struct OptionsRead {
    // its record's option list, by its name: "RV_MODEL_VIEW_OPTIONS"
    const char* list = nullptr;
    // parts of that list (option lists by name) the drawing leaves to others
    std::vector<const char*> without = {};
    // its own defaults table, written over the shared ones: "views/model_view.cpp:kDefaults"
    const char* defaults = nullptr;
};

// Written with designated initialisers, so a row says what each field is; a field left out keeps
// its default here.
struct FunctionRow {
    const char* name = nullptr;
    std::vector<const char*> params = {};  // named parameters, in order
    std::vector<Default> defaults = {};    // for the trailing named parameters
    const char* varargs = nullptr;         // name of `*args`, or nullptr
    const char* varkw = nullptr;           // name of `**kwargs`, or nullptr
    Body& body;                            // required: a row without a body does not compile
    // A drawing (every function with **kwargs) says which options it reads: its own, or those of
    // the drawing it hands its keywords to (`options_of`, a function's name).
    OptionsRead options = {};
    const char* options_of = nullptr;
    const char* doc = nullptr;
    int line = 0;  // traceback line; 0 picks one from the row's position
    // Refuse a non-text keyword name up front with the interpreter's bare "keywords must be
    // strings", as a call path that unpacks keywords itself does, instead of the binder's text.
    bool plain_keyword_check = false;
};

const std::vector<FunctionRow>& function_table();

}  // namespace rv
