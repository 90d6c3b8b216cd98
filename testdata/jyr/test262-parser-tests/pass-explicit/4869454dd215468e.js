try {} catch (a) {} finally {}
