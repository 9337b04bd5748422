/*
 * Defines the one configuration record that the listing code shares.
 */
#include "app/dialogs/bbs_config.h"

config_record bbs_config;
