#pragma once
// The two fixed tables of ECC 000-140 Data Matrix symbols.
#include <cstdint>

// The master random bit stream, read most significant bit first: bit k of a
// symbol's stream is inverted where bit k of this stream is set.
extern const uint8_t MasterRandomBits[277];

// The placement grid of the N x N data region (N odd, 7..47): N * N values,
// row by row from the top left, each the index of the bit that module shows.
// Null for any other N.
const uint16_t* Ecc000_140PlacementGrid(int n);
