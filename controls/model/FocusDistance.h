#pragma once
// The reading distance that belongs to a focus position of the image reader's
// lens, and back, along one table of measured points.
int PositionToDistance(int position);
int DistanceToPosition(int distance);
