"""Main example: sets units and shows the module's function table.

The frame-analysis road (build, analyse, draw nine views, save PNGs) replaces this body as the
frame tool lands.
"""
import os

import RirevaziroVa as rv

os.makedirs("out", exist_ok=True)
units = rv.setMyUnits("m", "kN", "sec")
print("inch in metres:", rv.inch, " ksi in kPa:", rv.ksi)
