this;
