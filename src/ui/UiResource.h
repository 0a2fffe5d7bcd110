// String ids of the texts the ui framework shows on its own. Every resource script of a program
// built on the framework holds them (the monitor's and the setup's), in a block of their own.
#pragma once

#define IDS_UI_POSITIVE_INTEGER 900
