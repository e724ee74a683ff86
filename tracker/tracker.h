#pragma once
// The hand tracker's building blocks: the skin model and skin tests, the
// frame preparation, the hand location from skin blobs, the hand filters and
// the video list.
#include "tracker/frame.h"
#include "tracker/hands.h"
#include "tracker/kalman.h"
#include "tracker/skin.h"
#include "tracker/video_list.h"
