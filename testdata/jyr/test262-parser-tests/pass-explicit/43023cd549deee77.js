try {} catch (a) {}
