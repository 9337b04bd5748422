/*
 * Gives the extern its one definition, shared by the whole program.
 */
#include "app/bbsdata/bbs_config.h"

config_record bbs_config;
