// The default records of an empty per-installation file KANRI2.QRV, written
// by every program that reads it (slip entry, batch printing, the exports)
// at start-up.
#pragma once

// When KANRI2 (slot 1, open) has length 0: the printer names (blank), print
// options ("ＭＳ 明朝" 11 pt, paper 11 x 5 inches) and print coordinates (no
// offsets; top margin 2.00 mm for type 1) of both turnaround types, and every
// export column list with all its items in code order (records 2-7 and
// 9-16, each a whole slot with a zero tail, each under its record lock).
// Record 8 is not written. A file that holds anything is left as it is.
// True unless KANRI2 is not open or its length cannot be read; the single
// writes are not checked (programs starting together write the same bytes).
bool Fnc_WriteKanri2Default();
