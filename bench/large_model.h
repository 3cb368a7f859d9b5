#pragma once

namespace tessaly {
class Tmodel;
}

namespace tessaly::bench {

// Fills the model with the architect benches' large model: tables of six
// fields each on a grid, two links into every table, and comment notes.
void MakeLargeModel(Tmodel &model, int tables = 300, int comments = 20);

} // namespace tessaly::bench
