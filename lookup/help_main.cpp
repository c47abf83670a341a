/*
 * Defines the shared lookup state once, starting with nothing chosen.
 */
#include "lookup/help_main.hpp"

bool HelpSelected = false;
int32_t HelpRecordNo = 0;
int16_t HelpListMode = 0;
int16_t HelpSearchKind = 0;
int16_t HelpSyouhinSearchKind = 0;
int16_t HelpDenpyouSearchKind = 0;
