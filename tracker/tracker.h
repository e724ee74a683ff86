#pragma once
// The hand tracker's building blocks: the skin model and skin tests, the
// frame preparation, the hand location from skin blobs, the hand filters and
// the video list.
#include "frame.h"
#include "hands.h"
#include "kalman.h"
#include "skin.h"
#include "video_list.h"
