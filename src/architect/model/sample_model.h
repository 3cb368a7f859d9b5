#pragma once

namespace tessaly {

class Tmodel;

// Fills an empty model with the small shop the architect opens first:
// customers, orders, items and products, linked with each kind of rule.
void BuildSampleModel(Tmodel &model);

} // namespace tessaly
