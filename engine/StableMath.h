#pragma once
// Sine, cosine and atan2 that give the same bits on every compiler, C library and machine.
//
// The C libraries round their transcendental functions differently in the last place
// (glibc on the desktop, musl in the browser build, each phone's own), and a battle is a
// long chain of headings and positions: one bit apart in a bullet's heading becomes a hit
// a frame later a minute on. These are built only from additions, multiplications,
// divisions and comparisons of doubles, which IEEE 754 rounds the same way everywhere,
// so a scripted battle plays alike on every build. They are accurate to within one unit
// in the last place (the classic minimax polynomials with a three-part reduction by π/2).
//
// Everything that decides what happens in a battle uses these; pictures may use <cmath>.

namespace engine::stable {

double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);

}  // namespace engine::stable
