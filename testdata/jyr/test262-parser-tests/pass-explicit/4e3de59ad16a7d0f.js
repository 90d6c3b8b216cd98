throw this;
