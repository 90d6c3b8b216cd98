try {} catch (eval) {}
