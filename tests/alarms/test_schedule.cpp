#include "alarmfixture.h"
