#pragma once
// The libraries name their patterns by number (tekiUgoki0 … tekiUgoki39 and so on).
// TOVRA_TEN(M, d) applies M to the ten numbers d0 … d9 (d empty: 0 … 9), so a header
// can spell out a numbered family without forty hand-written lines.
#define TOVRA_TEN(M, d) M(d##0) M(d##1) M(d##2) M(d##3) M(d##4) M(d##5) M(d##6) M(d##7) M(d##8) M(d##9)
