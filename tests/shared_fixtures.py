"""What several test files share beside the fixtures of conftest.py: the hostile values of the
hostile-call tables, and the one linear static step of the small live models.

Plain Python without pytest, so that child interpreters import it too: conftest's `hostile_calls`
puts this folder on the child's path, and `live_fuzz.py` runs from it.
"""

# ---- hostile values -----------------------------------------------------------------------------
# A caller's object whose operations raise: a function must hand the caller's own exception back,
# never crash and never swallow it.


def refusing(*operations, error=RuntimeError, base=object, hashable=False, name="Bad"):
    """A class of hostile values: each named operation ("__eq__", "__bool__", "keys" ...) raises
    `error` with the operation's bare name ("eq", "bool", "keys"); every other operation is
    `base`'s. As in a class statement, defining __eq__ leaves the class without a hash, unless
    `hashable` keeps object's."""

    def refuse(word):
        def operation(self, *args):
            raise error(word)

        return operation

    space = {op: refuse(op.strip("_")) for op in operations}
    if hashable:
        space["__hash__"] = object.__hash__
    return type(name, (base,), space)


BadEq = refusing("__eq__", error=ZeroDivisionError, name="BadEq")
BadBool = refusing("__bool__", error=ZeroDivisionError, name="BadBool")


# ---- the linear static step ---------------------------------------------------------------------


def linear_static_step(ops):
    """Applies the loads already defined in one linear static step (load factor 1); the caller's model
    keeps at least one free degree of freedom."""
    ops.constraints("Plain")
    ops.numberer("Plain")
    ops.system("BandGeneral")
    ops.test("NormDispIncr", 1e-12, 10)
    ops.algorithm("Linear")
    ops.integrator("LoadControl", 1.0)
    ops.analysis("Static")
    assert ops.analyze(1) == 0
