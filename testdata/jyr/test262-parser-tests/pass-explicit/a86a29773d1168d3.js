try {} catch ([]) {}
