try {} catch (arguments) {}
